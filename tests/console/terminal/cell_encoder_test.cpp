/*
 * Tests how a grid of cells becomes terminal output. The first tests compare exact bytes, which
 * pins down how few cursor moves and attribute codes a given change may cost, whether cells are
 * sent at once or in parts. The random test feeds the bytes to a virtual terminal instead and
 * compares the screen with one drawn in a single pass. A Pen is handed from one encode_cells call
 * to the next, so outputs made with one pen belong to one terminal, in the order they were made.
 */
#include "console/terminal/cell_encoder.h"
#include "tests/support/virtual_terminal.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using console::Cell;
using console::CellGrid;
using console::CellMarks;
using console::encode_cells;
using console::encode_unsent;
using console::Pen;
using console::TerminalCharacters;

const TerminalCharacters& utf8() {
    static const TerminalCharacters characters("UTF-8");
    return characters;
}

constexpr console::TerminalColour red = console::basic_colour(1);
constexpr console::TerminalColour blue = console::basic_colour(4);

// Blanks get no_foreground, as nothing of a space shows in that colour, so the expected bytes hold
// no foreground code for them.
CellGrid row_of(std::u32string_view text, console::TerminalColour foreground,
                console::TerminalColour background) {
    CellGrid grid(static_cast<int>(text.size()), 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        grid.cells[i] = {text[i], text[i] == U' ' ? console::no_foreground : foreground,
                         background};
    return grid;
}

TEST(CellEncoder, WritesOnlyWhatChangedWithTheFewestAttributes) {
    struct Case {
        const char* name;
        CellGrid before;
        CellGrid after;
        std::string bytes;
    };
    // In the second case only column 2 differs, so one cursor move and one character are enough.
    // In the third only the background differs, yet 31 is written beside 41 because each case
    // starts with a fresh pen.
    const Case cases[] = {
        {"whole, blanks need no foreground", CellGrid{}, row_of(U" a ", red, blue),
         "\x1b[H\x1b[44m \x1b[31ma \x1b[?2026l"},
        {"one cell", row_of(U"abc", red, blue), row_of(U"axc", red, blue), "\x1b[1;2H\x1b[31;44mx"},
        {"a background alone", row_of(U"ab", red, blue), row_of(U"ab", red, red),
         "\x1b[H\x1b[31;41mab"},
        {"nothing", row_of(U"ab", red, blue), row_of(U"ab", red, blue), ""},
    };
    for (const Case& c : cases) {
        std::string out;
        Pen pen;
        encode_cells(out, c.before.cells.empty() ? nullptr : &c.before, c.after, pen, utf8(),
                     c.after.columns);
        std::string expected = c.bytes;
        // The first case's bytes end in ESC[?2026l, which encode_cells does not write. Those 8
        // bytes are cut off before comparing.
        if (expected.ends_with("\x1b[?2026l")) expected.resize(expected.size() - 8);
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(CellEncoder, ReverseVideoIsSetAndClearedAsCellsAskForIt) {
    CellGrid grid(3, 1);
    grid.cells[0] = {U'x', console::terminal_default, console::terminal_default, true};
    grid.cells[1] = {U'y', console::terminal_default, console::terminal_default, true};
    grid.cells[2] = {U'z', console::terminal_default, console::terminal_default, false};
    std::string out;
    Pen pen;
    encode_cells(out, nullptr, grid, pen, utf8(), 3);
    EXPECT_EQ(out, "\x1b[H\x1b[7mxy\x1b[27mz");
}

// Marked cells go in reading order, no more at a time than asked; those left stay marked.
TEST(CellEncoder, WritesTheMarkedCellsInPartsAndUnmarksThoseWritten) {
    const CellGrid grid = row_of(U"abcde", red, blue);
    CellMarks unsent{false, true, false, true, true};
    // Cells 2, 4 and 5 are marked and two are asked for, so b and d go out, with ESC[C stepping
    // over the unmarked c. The next call sets the colours again for e, as no pen links the calls.
    // With no marks left the result is empty, without even the ?2026 pair.
    EXPECT_EQ(encode_unsent(grid, unsent, 2, utf8()),
              "\x1b[?2026h\x1b[1;2H\x1b[31;44mb\x1b[Cd\x1b[?2026l");
    EXPECT_EQ(unsent, (CellMarks{false, false, false, false, true}));
    EXPECT_EQ(encode_unsent(grid, unsent, 2, utf8()),
              "\x1b[?2026h\x1b[1;5H\x1b[31;44me\x1b[?2026l");
    EXPECT_EQ(encode_unsent(grid, unsent, 2, utf8()), "");
}

// Reverse video shares the background's word: neither may change the other, whatever colour.
TEST(Cell, ReverseVideoAndTheBackgroundStayApart) {
    for (const console::TerminalColour colour :
         {console::TerminalColour{0}, console::rgb_colour(255, 255, 255), console::terminal_default,
          console::xterm_colour(255), console::basic_colour(15)}) {
        Cell cell{U'x', red, colour, true};
        EXPECT_EQ(cell.background(), colour);
        cell.set_reverse(false);
        EXPECT_EQ(cell.background(), colour);
        EXPECT_FALSE(cell.reverse());
        cell.set_reverse(true);
        cell.set_background(blue);
        EXPECT_TRUE(cell.reverse());
        cell.set_background(colour);
        EXPECT_EQ(cell, (Cell{U'x', red, colour, true}));
    }
}

TEST(CellEncoder, ChangesReplayedEndAsAWholeDrawWould) {
    // The fixed seed gives the same grids on each run, so a failure can be repeated.
    std::mt19937 random(3);
    const std::u32string characters = U" a\u2588\u2847";
    const console::TerminalColour colours[] = {red, blue, console::xterm_colour(200),
                                               console::rgb_colour(1, 2, 3)};
    const auto random_grid = [&] {
        CellGrid grid(20, 6);
        for (Cell& cell : grid.cells) {
            cell.character = characters[random() % characters.size()];
            cell.foreground =
                cell.character == U' ' ? console::no_foreground : colours[random() % 4];
            cell.set_background(colours[random() % 4]);
        }
        return grid;
    };
    test_support::VirtualTerminal replayed(6, 20), whole(6, 20);
    CellGrid shown = random_grid();
    // One pen serves the first draw and the 30 updates, because their bytes are joined and reach
    // one terminal whose attributes carry over.
    Pen pen;
    std::string out;
    encode_cells(out, nullptr, shown, pen, utf8(), 20);
    for (int step = 0; step < 30; ++step) {
        CellGrid next = shown;
        for (int change = 0; change < 15; ++change)
            next.cells[random() % next.cells.size()] = random_grid().cells[0];
        encode_cells(out, &shown, next, pen, utf8(), 20);
        shown = std::move(next);
    }
    replayed.feed(out);
    std::string fresh;
    Pen fresh_pen;
    encode_cells(fresh, nullptr, shown, fresh_pen, utf8(), 20);
    whole.feed(fresh);
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 20; ++column) {
            const auto& a = replayed.at(row, column);
            const auto& b = whole.at(row, column);
            EXPECT_EQ(a.ch, b.ch) << row << "," << column;
            EXPECT_EQ(a.background, b.background) << row << "," << column;
            // A blank may be drawn under any foreground left by the pen, so that colour is
            // compared only where a character shows.
            if (a.ch != U' ') {
                EXPECT_EQ(a.foreground, b.foreground) << row << "," << column;
            }
        }
    }
    // Writing the bottom right cell must not push the screen up a line.
    EXPECT_EQ(replayed.scrolls(), 0);
}

} // namespace
