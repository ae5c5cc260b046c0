/*
 * Turns cell grids into terminal bytes with one loop that visits cells in reading order and a
 * predicate that picks which are written. For each picked cell the cursor move comes first, then
 * reverse video, colours and character, and the pen carries the terminal's state on to the next.
 * The functions that return a string start from an unknown pen and frame the result; those that
 * append leave framing and the pen to the caller.
 */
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
    set_reverse(out, pen, cell.reverse());
    // A blank asks for no foreground, so the pen keeps the last one and a later cell in that
    // colour need not set it again.
    const bool shows_foreground = cell.foreground != no_foreground;
    set_colours(out, pen.colours, shows_foreground ? std::optional(cell.foreground) : std::nullopt,
                cell.background());
    characters.append(out, cell.character);
}

// Writes the cells of `grid` that `writes(index)` picks, in reading order.
template <typename Picks>
void encode_picked(std::string& out, const CellGrid& grid, Pen& pen,
                   const TerminalCharacters& characters, int terminal_columns, Picks writes) {
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            if (!writes(static_cast<std::size_t>(row * grid.columns + column))) continue;
            // Cells count from 0, the cursor from 1. Next to the cell just written no move goes
            // out; after the terminal's last column the cursor is unknown and an absolute move
            // follows.
            ansi::move_cursor(out, pen.cursor, row + 1, column + 1);
            write_cell(out, grid.at(column, row), pen, characters);
            advance_cursor(pen.cursor, terminal_columns);
        }
    }
}

std::string synchronized(std::string cells) {
    if (cells.empty()) return cells;
    return framed(synchronized_update, {cells});
}

} // namespace

void encode_cells(std::string& out, const CellGrid* previous, const CellGrid& next, Pen& pen,
                  const TerminalCharacters& characters, int terminal_columns) {
    const bool whole =
        previous == nullptr || previous->columns != next.columns || previous->rows != next.rows;
    // `whole` is tested first, which keeps a null or differently sized `previous` from being
    // indexed.
    encode_picked(out, next, pen, characters, terminal_columns,
                  [&](std::size_t i) { return whole || previous->cells[i] != next.cells[i]; });
}

std::string encode_changes(const CellGrid* previous, const CellGrid& next,
                           const TerminalCharacters& characters) {
    std::string cells;
    Pen pen;
    encode_cells(cells, previous, next, pen, characters, next.columns);
    return synchronized(std::move(cells));
}

void encode_unsent(std::string& out, const CellGrid& grid, CellMarks& unsent, int most, Pen& pen,
                   const TerminalCharacters& characters, int terminal_columns) {
    encode_picked(out, grid, pen, characters, terminal_columns, [&](std::size_t i) {
        // Marks missing from a short `unsent` count as unmarked. With `most` 2 and cells 3, 7 and
        // 9 marked, 3 and 7 are written and 9 stays marked for a later call.
        if (most <= 0 || i >= unsent.size() || !unsent[i]) return false;
        --most;
        unsent[i] = false;
        return true;
    });
}

std::string encode_unsent(const CellGrid& grid, CellMarks& unsent, int most,
                          const TerminalCharacters& characters) {
    std::string cells;
    Pen pen;
    encode_unsent(cells, grid, unsent, most, pen, characters, grid.columns);
    return synchronized(std::move(cells));
}

} // namespace console
