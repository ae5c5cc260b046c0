#include "console/hosts/text/text_presenter.h"

#include "console/model/cp437.h"
#include "console/model/cp437_pictures.h"
#include "console/terminal/basic_colours.h"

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
        out.reverse = false;
    }
    return out;
}

} // namespace

CellGrid text_cells(const TextScreen& screen, int rows, int columns,
                    const TerminalCharacters& characters, bool no_colour) {
    CellGrid grid(std::clamp(columns, 0, text_columns), std::clamp(rows, 0, text_rows));
    const std::uint8_t ground = no_colour ? ground_of(screen) : 0;
    const bool has_blocks = characters.has(cp437_picture(full_block));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const TextCell& cell = screen.at(row + 1, column + 1);
            Cell& out = grid.at(column, row);
            if (no_colour) {
                out = colourless_cell(cell, ground, has_blocks);
            } else if (cell.code == full_block && !has_blocks) {
                out = {U' ', no_foreground, ansi_of(cell.foreground)};
            } else {
                out = {cp437_picture(cell.code), ansi_of(cell.foreground),
                       ansi_of(cell.background)};
            }
        }
    }
    return grid;
}

std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalCharacters& characters, bool no_colour) {
    CellGrid next = text_cells(screen, rows, columns, characters, no_colour);
    std::string out;
    encode_cells(out, shown.cells.cells.empty() ? nullptr : &shown.cells, next, shown.pen,
                 characters, columns);
    shown.cells = std::move(next);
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
