/*
 * Tests the pieces of terminal output below whole cells: cursor moves, colour changes and decimal
 * numbers, each appended to a string. Moves and colour changes take a record of the terminal's
 * present state, write the difference and update the record, so a record that strays from the real
 * terminal would spoil later output. Tables pin the exact bytes, and random moves replayed on a
 * VirtualTerminal check where the cursor really ends.
 */
#include "console/terminal/encoder.h"
#include "tests/support/virtual_terminal.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using namespace console;

struct Move {
    const char* name;
    Cursor from;
    int row, column;
    std::string bytes;
};

void PrintTo(const Move& c, std::ostream* out) {
    *out << c.name;
}

class MoveTable : public testing::TestWithParam<Move> {};

TEST_P(MoveTable, TakesTheFewestBytes) {
    const Move& c = GetParam();
    std::string out;
    Cursor cursor = c.from;
    ansi::move_cursor(out, cursor, c.row, c.column);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(cursor, (Cursor{c.row, c.column}));
}

// The expected bytes follow from counting. Three back is 3 backspaces against 4 bytes for \x1b[3D,
// while five back is 4 bytes as \x1b[5D against 5 backspaces. From {7, 80} to 8, 2 the row start
// and one step take 5 bytes, the absolute \x1b[8;2H 6. A {} cursor is unknown, so a relative move
// has nothing to start from and the absolute form is used.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTable,
    testing::Values(
        Move{"unknown_home", {}, 1, 1, "\x1b[H"}, Move{"unknown_row_start", {}, 5, 1, "\x1b[5H"},
        Move{"unknown_cell", {}, 5, 7, "\x1b[5;7H"}, Move{"already_there", {3, 4}, 3, 4, ""},
        Move{"one_forward", {3, 4}, 3, 5, "\x1b[C"}, Move{"ten_forward", {3, 4}, 3, 14, "\x1b[10C"},
        Move{"one_back_is_a_backspace", {3, 4}, 3, 3, "\b"},
        Move{"three_back_are_backspaces", {3, 10}, 3, 7, "\b\b\b"},
        Move{"five_back_is_a_step", {3, 10}, 3, 5, "\x1b[5D"},
        Move{"next_row_start", {3, 4}, 4, 1, "\r\n"}, Move{"row_start", {1, 80}, 1, 1, "\r"},
        Move{"row_start_then_along", {7, 80}, 8, 2, "\r\n\x1b[C"},
        // Line feeds as long as the absolute move: the absolute move.
        Move{"three_rows_down_ties", {3, 4}, 6, 1, "\x1b[6H"},
        Move{"two_rows_down_start", {3, 4}, 5, 1, "\r\n\n"},
        Move{"rows_down_same_column", {10, 10}, 12, 10, "\x1b[2B"},
        Move{"down", {3, 4}, 4, 4, "\x1b[B"}, Move{"up", {3, 4}, 2, 4, "\x1b[A"},
        Move{"down_and_back", {3, 4}, 4, 2, "\x1b[B\b\b"},
        Move{"far_to_home", {20, 50}, 1, 1, "\x1b[H"},
        Move{"far_cell", {2, 3}, 60, 150, "\x1b[60;150H"}));

TEST(Cursor, AdvancesUntilTheLastColumnThenIsUnknown) {
    Cursor cursor{1, 2};
    advance_cursor(cursor, 3);
    EXPECT_EQ(cursor, (Cursor{1, 3}));
    advance_cursor(cursor, 3); // waits to wrap: no position to trust
    EXPECT_FALSE(cursor.known());
    // Advancing an unknown position must not make it look known again.
    advance_cursor(cursor, 3);
    EXPECT_FALSE(cursor.known());
}

// Every move, replayed, lands where it should and never costs more than the absolute one.
TEST(Cursor, EveryMoveLandsOnItsCell) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> row(1, 30), column(1, 120);
    test_support::VirtualTerminal terminal(30, 120);
    for (int i = 0; i < 2000; ++i) {
        Cursor cursor{row(random), column(random)};
        std::string out;
        // Puts the virtual terminal where cursor claims to be; a relative move lands correctly
        // from that cell alone.
        append_cursor_position(out, cursor.row, cursor.column);
        terminal.feed(out);
        const int to_row = row(random), to_column = column(random);
        std::string absolute;
        append_cursor_position(absolute, to_row, to_column);
        std::string move;
        ansi::move_cursor(move, cursor, to_row, to_column);
        terminal.feed(move);
        ASSERT_EQ(terminal.cursor_row(), to_row) << i;
        ASSERT_EQ(terminal.cursor_column(), to_column) << i;
        ASSERT_LE(move.size(), absolute.size()) << i;
    }
    // A line feed on row 30, the bottom one, would scroll the screen; the targets lie within it,
    // so no move may do that.
    EXPECT_EQ(terminal.scrolls(), 0);
    EXPECT_EQ(terminal.unknown_sequences(), 0);
}

struct Sgr {
    const char* name;
    Colours shown;
    std::optional<TerminalColour> foreground;
    TerminalColour background;
    std::string bytes;
};

void PrintTo(const Sgr& c, std::ostream* out) {
    *out << c.name;
}

class SgrTable : public testing::TestWithParam<Sgr> {};

TEST_P(SgrTable, WritesOnlyWhatChanged) {
    const Sgr& c = GetParam();
    std::string out;
    Colours shown = c.shown;
    set_colours(out, shown, c.foreground, c.background);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(shown.background, c.background);
    // With no foreground asked for there is no value to compare: a blank leaves the recorded one
    // as it was.
    if (c.foreground) {
        EXPECT_EQ(shown.foreground, c.foreground);
    }
    // Once set, the same colours again cost nothing.
    out.clear();
    set_colours(out, shown, c.foreground, c.background);
    EXPECT_EQ(out, "");
}

const TerminalColour red = basic_colour(1);
const TerminalColour black = basic_colour(0);

// Basic colours 0 to 7 are written as 30 + n, or 40 + n for a background, and 8 to 15 as 90 or 100
// plus n - 8: 15 gives 97 and 9 as a background gives 101. When both parts change they share one
// sequence, foreground first. A {} state knows neither colour, so both are written unless the
// foreground is nullopt.
INSTANTIATE_TEST_SUITE_P(
    Colours, SgrTable,
    testing::Values(Sgr{"basic", {}, basic_colour(7), black, "\x1b[37;40m"},
                    Sgr{"bright", {}, basic_colour(15), basic_colour(9), "\x1b[97;101m"},
                    Sgr{"xterm", {}, xterm_colour(16), xterm_colour(231), "\x1b[38;5;16;48;5;231m"},
                    Sgr{"rgb",
                        {},
                        rgb_colour(1, 2, 3),
                        rgb_colour(255, 0, 10),
                        "\x1b[38;2;1;2;3;48;2;255;0;10m"},
                    Sgr{"foreground_only", {black, black}, red, black, "\x1b[31m"},
                    Sgr{"background_only", {red, black}, red, red, "\x1b[41m"},
                    // A blank shows no foreground: it is left as it is.
                    Sgr{"blank", {red, black}, std::nullopt, xterm_colour(16), "\x1b[48;5;16m"},
                    Sgr{"blank_on_unknown", {}, std::nullopt, black, "\x1b[40m"},
                    Sgr{"unchanged", {red, black}, red, black, ""},
                    // The same bits as another kind are another colour.
                    Sgr{"kind_counts", {xterm_colour(1), black}, red, black, "\x1b[31m"}));

TEST(Number, IsItsDecimalDigits) {
    // std::pair deduces const char* for the text, so literals of different lengths still form one
    // list.
    for (const auto& [value, text] :
         {std::pair{0, "0"}, std::pair{7, "7"}, std::pair{40, "40"}, std::pair{65535, "65535"}}) {
        std::string out = "x";
        append_number(out, value);
        EXPECT_EQ(out, std::string("x") + text);
    }
}

} // namespace
