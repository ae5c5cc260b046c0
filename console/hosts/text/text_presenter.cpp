#include "console/hosts/text/text_presenter.h"

#include "console/model/cp437.h"
#include "console/model/cp437_pictures.h"
#include "console/terminal/basic_colours.h"
#include "console/terminal/sequences.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

constexpr std::uint8_t full_block = 219;
constexpr std::uint8_t light_shade = 176;

TerminalColour ansi_of(std::uint8_t pc) {
    return basic_colour(ansi_of_text_colour(pc));
}

// The background most cells have: the ground that everything else stands on.
std::uint8_t ground_of(const TextScreen& screen) {
    std::array<int, 256> count{};
    for (const TextCell& cell : screen.cells)
        ++count[cell.background];
    return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

Cell colourless_cell(const TextCell& cell, std::uint8_t ground, bool has_blocks) {
    const bool card = cell.background != ground;
    Cell out{cp437_picture(cell.code), terminal_default, terminal_default, card};
    if (card && cell.code == full_block) {
        out.character = U' ';
    } else if (card && cell.code == ' ') {
        out.character = has_blocks ? cp437_picture(light_shade) : U'.';
        out.set_reverse(false);
    }
    return out;
}

// A full block drawn as a blank on its colour: where the set lacks the block, and wherever
// its colour can be a background.
bool block_as_blank(const TextCell& cell, TextColours colours, bool has_blocks) {
    return cell.code == full_block &&
           (!has_blocks || colours == TextColours::sixteen || cell.foreground < 8);
}

// The background a full block drawn as a blank takes: its colour, or where that is bright and
// only the dark eight are backgrounds (the set lacks the block), the dark one of the pair, which
// such a terminal shows where it would ignore the bright one.
std::uint8_t block_ground(const TextCell& cell, TextColours colours) {
    const bool bright = cell.foreground >= 8 && cell.foreground < 16;
    return bright && colours == TextColours::eight_backgrounds
               ? static_cast<std::uint8_t>(cell.foreground - 8)
               : cell.foreground;
}

} // namespace

TextColours text_colours_for(const TerminalCapabilities& terminal) {
    if (terminal.no_colour) return TextColours::none;
    return terminal.colours == ColourDepth::basic16 ? TextColours::eight_backgrounds
                                                    : TextColours::sixteen;
}

CellGrid text_cells(const TextScreen& screen, int rows, int columns,
                    const TerminalCharacters& characters, TextColours colours) {
    CellGrid grid(std::clamp(columns, 0, text_columns), std::clamp(rows, 0, text_rows));
    const bool no_colour = colours == TextColours::none;
    const std::uint8_t ground = no_colour ? ground_of(screen) : 0;
    const bool has_blocks = characters.has(cp437_picture(full_block));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const TextCell& cell = screen.at(row + 1, column + 1);
            Cell& out = grid.at(column, row);
            if (no_colour) {
                out = colourless_cell(cell, ground, has_blocks);
            } else if (block_as_blank(cell, colours, has_blocks)) {
                out = {U' ', no_foreground, ansi_of(block_ground(cell, colours))};
            } else {
                out = {cp437_picture(cell.code), ansi_of(cell.foreground),
                       ansi_of(cell.background)};
            }
        }
    }
    return grid;
}

std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalCharacters& characters, TextColours colours) {
    CellGrid next = text_cells(screen, rows, columns, characters, colours);
    std::string out;
    encode_cells(out, shown.cells.cells.empty() ? nullptr : &shown.cells, next, shown.pen,
                 characters, columns);
    shown.cells = std::move(next);
    return out;
}

namespace {

// Nothing to see in the cell: a blank on the screen's ground.
bool empty(const TextCell& cell, std::uint8_t ground) {
    return cell.code == ' ' && cell.background == ground;
}

// The last column of `row` that holds something, 0 when none does.
int last_used_column(const TextScreen& screen, int row, std::uint8_t ground) {
    int last = text_columns;
    while (last > 0 && empty(screen.at(row, last), ground))
        --last;
    return last;
}

// The first column of `row` that holds something, past the end when none does.
int first_used_column(const TextScreen& screen, int row, std::uint8_t ground) {
    int first = 1;
    while (first <= text_columns && empty(screen.at(row, first), ground))
        ++first;
    return first;
}

// Columns [first, last] of row `row` (from 0) of `cells`, written where the cursor stands.
void append_line(std::string& out, const CellGrid& cells, int row, int first, int last,
                 const TerminalCharacters& characters, bool no_colour) {
    CellGrid line(last - first + 1, 1);
    for (int column = first; column <= last; ++column)
        line.at(column - first, 0) = cells.at(column, row);
    // The cursor is where the line begins, and the terminal is never too narrow for it to
    // move on: no move is written, and a wrap is the terminal's.
    Pen pen;
    pen.cursor = {1, 1};
    encode_cells(out, nullptr, line, pen, characters, line.columns + 1);
    // Without colour, no colour code at all: only reverse video is undone.
    if (no_colour) {
        if (pen.reverse) out += reverse_video_off;
    } else if (pen.colours != Colours{} || pen.reverse) {
        out += reset_colours;
    }
}

} // namespace

bool shows_all(const TextScreen& screen, int rows, int columns) {
    const std::uint8_t ground = ground_of(screen);
    for (int row = 1; row <= text_rows; ++row) {
        const int last = last_used_column(screen, row, ground);
        if (last > 0 && (row > rows || last > columns)) return false;
    }
    return true;
}

std::string text_lines(const TextScreen& screen, const TerminalCharacters& characters,
                       TextColours colours) {
    const std::uint8_t ground = ground_of(screen);
    int first_row = text_rows + 1, last_row = 0, margin = text_columns;
    for (int row = 1; row <= text_rows; ++row) {
        if (last_used_column(screen, row, ground) == 0) continue;
        first_row = std::min(first_row, row);
        last_row = row;
        margin = std::min(margin, first_used_column(screen, row, ground) - 1);
    }
    const CellGrid cells = text_cells(screen, text_rows, text_columns, characters, colours);
    std::string out;
    for (int row = first_row; row <= last_row; ++row) {
        const int last = last_used_column(screen, row, ground);
        if (last > margin)
            append_line(out, cells, row - 1, margin, last - 1, characters,
                        colours == TextColours::none);
        out += "\r\n";
    }
    return out;
}

std::string plain_text(const TextScreen& screen) {
    std::string out;
    std::size_t kept = 0; // length of `out` up to the last row that holds any character
    for (int row = 1; row <= text_rows; ++row) {
        int last = text_columns;
        while (last > 0 && screen.at(row, last).code == ' ')
            --last;
        for (int column = 1; column <= last; ++column)
            append_utf8(out, cp437_picture(screen.at(row, column).code));
        out += '\n';
        if (last > 0) kept = out.size();
    }
    out.resize(kept);
    return out;
}

} // namespace console
