#pragma once

#include "console/terminal/cell_grid.h"
#include "console/terminal/encoder.h"
#include "console/terminal/terminal_characters.h"

#include <string>

namespace console {

// Where the terminal's cursor is and what it writes in, as far as the bytes sent tell.
struct Pen {
    Cursor cursor;
    Colours colours;
    bool reverse = false;
};

// Appends what turns a terminal showing `previous` into one showing `next`, drawn from the top
// left: only the cells that differ (all of them where `previous` is null or of another size),
// with cursor moves between them and attributes only where they change. `terminal_columns` is
// the terminal's width, where its cursor stops; `next` may be narrower. Brings `pen` along.
void encode_cells(std::string& out, const CellGrid* previous, const CellGrid& next, Pen& pen,
                  const TerminalCharacters& characters, int terminal_columns);

// The same from a pen not known, as one synchronized update; empty when nothing changed.
std::string encode_changes(const CellGrid* previous, const CellGrid& next,
                           const TerminalCharacters& characters);

// Appends the cells of `grid` that `unsent` marks, in reading order and at most `most` of them,
// and unmarks those it wrote: the terminal then shows `grid` wherever `unsent` marks no cell.
void encode_unsent(std::string& out, const CellGrid& grid, CellMarks& unsent, int most, Pen& pen,
                   const TerminalCharacters& characters, int terminal_columns);

// The same from a pen not known, as one synchronized update; empty when none is marked.
std::string encode_unsent(const CellGrid& grid, CellMarks& unsent, int most,
                          const TerminalCharacters& characters);

} // namespace console
