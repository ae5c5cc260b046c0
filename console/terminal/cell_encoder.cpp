#include "console/terminal/cell_encoder.h"

#include "console/terminal/sequences.h"

namespace console {
namespace {

void set_reverse(std::string& out, Pen& pen, bool reverse) {
    if (pen.reverse == reverse) return;
    out += reverse ? reverse_video_on : reverse_video_off;
    pen.reverse = reverse;
}

void write_cell(std::string& out, const Cell& cell, Pen& pen,
                const TerminalCharacters& characters) {
    set_reverse(out, pen, cell.reverse);
    const bool shows_foreground = cell.foreground != no_foreground;
    set_colours(out, pen.colours, shows_foreground ? std::optional(cell.foreground) : std::nullopt,
                cell.background);
    characters.append(out, cell.character);
}

} // namespace

void encode_cells(std::string& out, const CellGrid* previous, const CellGrid& next, Pen& pen,
                  const TerminalCharacters& characters, int terminal_columns) {
    const bool whole =
        previous == nullptr || previous->columns != next.columns || previous->rows != next.rows;
    for (int row = 0; row < next.rows; ++row) {
        for (int column = 0; column < next.columns; ++column) {
            const Cell& cell = next.at(column, row);
            if (!whole && previous->at(column, row) == cell) continue;
            ansi::move_cursor(out, pen.cursor, row + 1, column + 1);
            write_cell(out, cell, pen, characters);
            advance_cursor(pen.cursor, terminal_columns);
        }
    }
}

std::string encode_changes(const CellGrid* previous, const CellGrid& next,
                           const TerminalCharacters& characters) {
    std::string cells;
    Pen pen;
    encode_cells(cells, previous, next, pen, characters, next.columns);
    if (cells.empty()) return cells;
    return framed(synchronized_update, {cells});
}

} // namespace console
