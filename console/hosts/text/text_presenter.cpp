#include "console/hosts/text/text_presenter.h"

#include "console/terminal/encoder.h"

#include <algorithm>

namespace console {
namespace {

// PC colour order (blue first) onto ANSI's (red first).
TerminalColour ansi_of(std::uint8_t pc) {
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return basic_colour(order[pc & 7] + (pc & 8));
}

// The background most cells have: the ground that everything else stands on.
std::uint8_t ground_of(const TextScreen& screen) {
    std::array<int, 256> count{};
    for (const TextCell& cell : screen.cells)
        ++count[cell.background];
    return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

void set_reverse(std::string& out, ShownText& shown, bool reverse) {
    if (shown.reverse == reverse) return;
    out += reverse ? "\x1b[7m" : "\x1b[27m";
    shown.reverse = reverse;
}

void write_without_colour(std::string& out, ShownText& shown, const TextCell& cell,
                          std::uint8_t ground, const TerminalGlyphs& glyphs) {
    constexpr std::uint8_t light_shade = 176;
    const bool card = cell.background != ground;
    if (card && cell.code == TerminalGlyphs::full_block) {
        set_reverse(out, shown, true);
        out += ' ';
    } else if (card && cell.code == ' ') {
        set_reverse(out, shown, false);
        out += glyphs.solid(TerminalGlyphs::full_block) ? "." : glyphs[light_shade];
    } else {
        set_reverse(out, shown, card);
        out += glyphs[cell.code];
    }
}

} // namespace

void ShownText::invalidate() {
    cells.fill(invalid);
    cursor = {};
    colours = {};
    reverse = false; // a redraw starts from reset attributes
}

std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalGlyphs& glyphs, bool no_colour) {
    std::string out;
    const std::uint8_t ground = no_colour ? ground_of(screen) : 0;
    const int last_row = std::min(rows, text_rows);
    const int last_column = std::min(columns, text_columns);
    for (int row = 1; row <= last_row; ++row) {
        for (int column = 1; column <= last_column; ++column) {
            const TextCell& cell = screen.at(row, column);
            TextCell& old = shown.cells[(row - 1) * text_columns + (column - 1)];
            if (cell == old) continue;
            move_cursor(out, shown.cursor, row, column);
            if (no_colour) {
                write_without_colour(out, shown, cell, ground, glyphs);
            } else if (glyphs.solid(cell.code)) {
                set_colours(out, shown.colours, std::nullopt, ansi_of(cell.foreground));
                out += ' ';
            } else {
                set_colours(out, shown.colours, ansi_of(cell.foreground), ansi_of(cell.background));
                out += glyphs[cell.code];
            }
            old = cell;
            advance_cursor(shown.cursor, columns);
        }
    }
    return out;
}

std::string plain_text(const TextScreen& screen) {
    static const TerminalGlyphs utf8("UTF-8");
    std::string out;
    std::size_t kept = 0; // length of `out` up to the last row that holds any character
    for (int row = 1; row <= text_rows; ++row) {
        int last = text_columns;
        while (last > 0 && screen.at(row, last).code == ' ')
            --last;
        for (int column = 1; column <= last; ++column)
            out += utf8[screen.at(row, column).code];
        out += '\n';
        if (last > 0) kept = out.size();
    }
    out.resize(kept);
    return out;
}

} // namespace console
