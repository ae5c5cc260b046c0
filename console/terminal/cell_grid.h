#pragma once

#include "console/terminal/encoder.h"

#include <cstdint>
#include <vector>

// What a terminal shows, cell by cell: the one form every terminal presenter renders into and
// the cell encoder writes out.
namespace console {

// A cell's foreground where none shows (a blank): any colour will do, so none is written for it.
constexpr TerminalColour no_foreground = 1u << 27;

// A cell in twelve bytes, not sixteen: reverse video rides in the top bit of the background's
// word, which no colour uses. A terminal's grids are most of what its presenters keep.
class Cell {
  public:
    constexpr Cell() = default;
    constexpr Cell(char32_t character_, TerminalColour foreground_, TerminalColour background_,
                   bool reverse_ = false)
        : character(character_), foreground(foreground_),
          background_and_reverse_(background_ | (reverse_ ? reverse_bit : 0)) {}

    char32_t character = U' ';
    TerminalColour foreground = no_foreground;

    constexpr TerminalColour background() const { return background_and_reverse_ & ~reverse_bit; }
    constexpr void set_background(TerminalColour colour) {
        background_and_reverse_ = colour | (background_and_reverse_ & reverse_bit);
    }
    // Reverse video, for what must stand out without colour.
    constexpr bool reverse() const { return (background_and_reverse_ & reverse_bit) != 0; }
    constexpr void set_reverse(bool on) {
        background_and_reverse_ = background() | (on ? reverse_bit : 0);
    }

    friend bool operator==(const Cell&, const Cell&) = default;

  private:
    static constexpr TerminalColour reverse_bit = 1u << 31;
    TerminalColour background_and_reverse_ = 0;
};
static_assert(sizeof(Cell) == 12);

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
