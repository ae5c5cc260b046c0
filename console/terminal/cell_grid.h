#pragma once

#include "console/terminal/encoder.h"

#include <cstdint>
#include <vector>

// What a terminal shows, cell by cell: the one form every terminal presenter renders into and
// the cell encoder writes out.
namespace console {

// A cell's foreground where none shows (a blank): any colour will do, so none is written for it.
constexpr TerminalColour no_foreground = 1u << 27;

struct Cell {
    char32_t character = U' ';
    TerminalColour foreground = no_foreground;
    TerminalColour background = 0;
    bool reverse = false; // reverse video, for what must stand out without colour
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Columns x rows of cells, counted from 0 at the top left.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;
    // Which text rows of the graphics screen (bit r for row r + 1) these cells show as
    // characters, for a presenter that redraws such rows whole.
    std::uint32_t character_rows = 0;

    CellGrid() = default;
    CellGrid(int columns_, int rows_)
        : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_)) {}
    Cell& at(int column, int row) {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    const Cell& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

// One mark a cell of a grid, in reading order: which cells a rendering changed, or which the
// terminal has not been sent yet.
using CellMarks = std::vector<bool>;

} // namespace console
