#pragma once

#include "console/hosts/pixel/pixel_presenter.h"
#include "tests/support/virtual_terminal.h"

#include <string>

namespace test_support {

// The virtual terminal's colour for a presenter colour: palette indices as they are, 24-bit
// colours with the terminal's flag.
inline int vt_colour(console::TerminalColour colour) {
    if (colour & console::xterm_index_flag) return static_cast<int>(colour & 0xFF);
    return 0x1000000 | static_cast<int>(colour);
}

// The first cell (row and column from 1) where the terminal does not show `grid`, as text for
// a failure message; empty when it shows all of it. A blank's foreground cannot be seen, so it
// is not compared.
inline std::string first_difference(const VirtualTerminal& terminal,
                                    const console::CellGrid& grid) {
    if (terminal.rows() != grid.rows || terminal.columns() != grid.columns) return "size";
    for (int row = 1; row <= grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const VtCell& shown = terminal.at(row, column);
            const console::Cell& cell = grid.at(column - 1, row - 1);
            const bool same =
                shown.ch == cell.character && shown.background == vt_colour(cell.background()) &&
                (cell.character == U' ' || shown.foreground == vt_colour(cell.foreground));
            if (!same) return "row " + std::to_string(row) + " column " + std::to_string(column);
        }
    }
    return {};
}

} // namespace test_support
