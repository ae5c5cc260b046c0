#pragma once

#include "console/model/cp437.h"
#include "console/model/screen_model.h"
#include "console/terminal/terminal_characters.h"
#include "tests/support/virtual_terminal.h"

#include <algorithm>
#include <gtest/gtest.h>

// What the text screen's tests check a terminal's cells against.
namespace text_checks {

using console::TerminalCharacters;
using console::TextCell;
using console::TextScreen;
using test_support::VirtualTerminal;

inline const TerminalCharacters& utf8() {
    static const TerminalCharacters glyphs("UTF-8");
    return glyphs;
}

// The ANSI colour a PC colour should arrive as.
inline int ansi(int pc) {
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (pc & 8);
}

// Every cell of the terminal that the model covers shows the model's cell; a full block may
// also be the blank on its colour that it is drawn as where that colour can be a background.
inline void expect_terminal_shows(const VirtualTerminal& vt, const TextScreen& screen) {
    int wrong = 0;
    for (int row = 1; row <= std::min(vt.rows(), console::text_rows); ++row) {
        for (int column = 1; column <= std::min(vt.columns(), console::text_columns); ++column) {
            const TextCell& cell = screen.at(row, column);
            const test_support::VtCell& shown = vt.at(row, column);
            const bool blank_block =
                cell.code == 0xDB && shown.ch == U' ' && shown.background == ansi(cell.foreground);
            const bool same = blank_block || (shown.ch == console::cp437_to_unicode(cell.code) &&
                                              shown.foreground == ansi(cell.foreground) &&
                                              shown.background == ansi(cell.background));
            if (!same && ++wrong <= 5) {
                ADD_FAILURE() << "row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace text_checks
