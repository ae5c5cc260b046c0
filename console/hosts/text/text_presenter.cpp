#include "console/hosts/text/text_presenter.h"

#include "console/terminal/encoder.h"

#include <algorithm>

namespace console {
namespace {

// PC colour order (blue first) onto ANSI's (red first).
constexpr int ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void set_colours(std::string& out, ShownText& shown, const TextCell& cell) {
    const bool fg = cell.foreground != shown.foreground;
    const bool bg = cell.background != shown.background;
    if (!fg && !bg) return;
    out += "\x1b[";
    if (fg) {
        const int base = cell.foreground < 8 ? 30 : 90;
        append_number(out, base + ansi_of[cell.foreground & 7]);
    }
    if (bg) {
        if (fg) out += ';';
        const int base = cell.background < 8 ? 40 : 100;
        append_number(out, base + ansi_of[cell.background & 7]);
    }
    out += 'm';
    shown.foreground = cell.foreground;
    shown.background = cell.background;
}

} // namespace

void ShownText::invalidate() {
    cells.fill(invalid);
    foreground = -1;
    background = -1;
    row = 0;
    column = 0;
}

std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalGlyphs& glyphs) {
    std::string out;
    const int last_row = std::min(rows, text_rows);
    const int last_column = std::min(columns, text_columns);
    for (int row = 1; row <= last_row; ++row) {
        for (int column = 1; column <= last_column; ++column) {
            const TextCell& cell = screen.at(row, column);
            TextCell& old = shown.cells[(row - 1) * text_columns + (column - 1)];
            if (cell == old) continue;
            if (shown.row != row || shown.column != column) {
                if (shown.row == row && shown.column > 0 && shown.column < column) {
                    out += "\x1b[";
                    if (column - shown.column > 1) append_number(out, column - shown.column);
                    out += 'C';
                } else {
                    move_to(out, row, column);
                }
            }
            set_colours(out, shown, cell);
            out += glyphs[cell.code];
            old = cell;
            // In the terminal's last column the cursor waits to wrap: where it stands is not
            // certain, so the next cell is reached by an explicit move.
            shown.row = column < columns ? row : 0;
            shown.column = column + 1;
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
