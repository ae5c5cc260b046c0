/*
 * Checks how printed text moves the cursor, fills text cells and paints graphics pixels. The
 * screen tests each build a fresh ScreenModel, set its cursor, mode or colours directly, call
 * put_text, line_end or clear, and read the same model back. The cursor and text.at count rows and
 * columns from 1, while graphics.cell takes a zero-based column and then row, so row 24, column 1
 * is cell(0, 23). The cursor rules are a table run through one test body.
 */
#include "console/model/draw_line.h"
#include "console/model/text_output.h"

#include <gtest/gtest.h>

namespace {

using console::ScreenMode;
using console::ScreenModel;

struct CursorCase {
    const char* name;
    int row, column; // where printing starts
    int length;      // characters printed
    bool end_line;
    int want_row, want_column;
    // Both are 0 in the row that prints nothing, where they are not looked at. After a scroll they
    // name the row the character moved to, not the one it was printed on.
    int first_row, first_column; // where the first character lands
};

// Test names and failure messages show the case's name, not its bytes in memory.
void PrintTo(const CursorCase& c, std::ostream* out) {
    *out << c.name;
}

class CursorRules : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorRules, TextLandsWhereTheRulesSay) {
    const CursorCase& c = GetParam();
    ScreenModel screen;
    screen.row = c.row;
    screen.column = c.column;
    console::put_text(screen, std::string(static_cast<std::size_t>(c.length), 'x'), c.end_line);
    EXPECT_EQ(screen.row, c.want_row);
    EXPECT_EQ(screen.column, c.want_column);
    // Without a character there is no landing place, and row 0, column 0 is outside the one-based
    // screen.
    if (c.length > 0) {
        EXPECT_EQ(screen.text.at(c.first_row, c.first_column).code, 'x');
    }
}

// Text that does not fit in the columns left moves whole to the next row: from column 78, four
// characters would end at 81, so they start at row 8, column 1. From 77 they end at 80 and fit,
// which leaves the cursor at 81 until more text comes. Only text longer than a row is split: 85 is
// 80 on row 3 and 5 on row 4.
INSTANTIATE_TEST_SUITE_P(
    Text, CursorRules,
    testing::Values(
        CursorCase{"fits", 5, 13, 59, true, 6, 1, 5, 13},
        CursorCase{"fits_without_line_end", 7, 1, 4, false, 7, 5, 7, 1},
        CursorCase{"too_long_moves_to_next_row", 7, 78, 4, false, 8, 5, 8, 1},
        CursorCase{"exactly_the_columns_left", 7, 77, 4, false, 7, 81, 7, 77},
        CursorCase{"last_column_then_line_end_is_one_row", 6, 1, 80, true, 7, 1, 6, 1},
        CursorCase{"after_last_column_next_text_starts_next_row", 7, 81, 3, false, 8, 4, 8, 1},
        CursorCase{"longer_than_a_row_from_column_1_wraps", 3, 1, 85, false, 4, 6, 3, 1},
        CursorCase{"line_end_on_row_24_scrolls", 24, 1, 3, true, 24, 1, 23, 1},
        CursorCase{"line_end_on_row_25_scrolls_to_24", 25, 1, 3, true, 24, 1, 25, 1},
        CursorCase{"empty_text_only_ends_the_line", 10, 40, 0, true, 11, 1, 0, 0}),
    [](const testing::TestParamInfo<CursorCase>& param) { return std::string(param.param.name); });

TEST(Scrolling, MovesRows1To24UpAndLeavesRow25) {
    ScreenModel screen;
    screen.text.at(1, 1).code = '1';
    screen.text.at(2, 1).code = '2';
    screen.text.at(24, 1).code = 'L';
    screen.text.at(25, 1).code = 'B';
    screen.foreground = 14;
    screen.background = 1;
    screen.row = 24;
    console::line_end(screen);
    EXPECT_EQ(screen.text.at(1, 1).code, '2');
    EXPECT_EQ(screen.text.at(23, 1).code, 'L');
    // The row that scrolling frees is filled with blanks in the current colours, not in default
    // ones.
    EXPECT_EQ(screen.text.at(24, 1), (console::TextCell{' ', 14, 1}));
    EXPECT_EQ(screen.text.at(25, 1).code, 'B');
}

TEST(GraphicsText, ACharacterPaintsItsWholeCell) {
    ScreenModel screen;
    screen.mode = ScreenMode::graphics;
    screen.graphics.pixels.fill(9);
    screen.foreground = 14;
    screen.row = 2;
    screen.column = 3;
    console::put_text(screen, "\xDB ", false); // full block, then a blank
    // Cells are 8 by 8 pixels: row 2 covers y 8 to 15, and column 3 covers x 16 to 23.
    for (int y = 8; y < 16; ++y) {
        for (int x = 16; x < 24; ++x)
            EXPECT_EQ(screen.graphics.at(x, y), 14) << x << "," << y;
        for (int x = 24; x < 32; ++x)
            EXPECT_EQ(screen.graphics.at(x, y), 0) << x << "," << y;
    }
    // The pixels just left of the block and just below it keep the fill colour, so painting stays
    // inside the cells.
    EXPECT_EQ(screen.graphics.at(15, 8), 9);
    EXPECT_EQ(screen.graphics.at(16, 16), 9);
    EXPECT_EQ(screen.column, 5);
}

TEST(GraphicsText, WhatWasPrintedIsKeptThroughLinesUntilItScrollsOrIsCleared) {
    ScreenModel screen;
    screen.mode = ScreenMode::graphics;
    screen.foreground = 14;
    screen.row = 24;
    console::put_text(screen, "Hi", false);
    EXPECT_EQ(screen.graphics.cell(0, 23), (console::PrintedCell{'H', 14, true}));
    EXPECT_EQ(screen.graphics.cell(1, 23), (console::PrintedCell{'i', 14, true}));
    // Cell (1, 23) covers x 8 to 15 and y 184 to 191, so this line crosses its two lowest pixel
    // rows.
    console::pixels::draw_line(screen.graphics, 9, 190, 9, 199, 0); // through the "i", in black
    EXPECT_EQ(screen.graphics.cell(1, 23), (console::PrintedCell{'i', 14, true}));
    console::line_end(screen); // row 24 scrolls up with its record
    EXPECT_EQ(screen.graphics.cell(0, 22), (console::PrintedCell{'H', 14, true}));
    EXPECT_EQ(screen.graphics.cell(1, 22), (console::PrintedCell{'i', 14, true}));
    EXPECT_FALSE(screen.graphics.cell(0, 23).printed);
    console::clear(screen);
    EXPECT_FALSE(screen.graphics.cell(0, 22).printed);
}

TEST(GraphicsText, RowsAreFortyColumnsWide) {
    ScreenModel screen;
    screen.mode = ScreenMode::graphics;
    screen.row = 1;
    screen.column = 38;
    // Four characters from column 38 would end at 41, past column 40, so all four go to row 2.
    console::put_text(screen, "abcd", false);
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.column, 5);
}

TEST(NumberText, HasASignPlaceAndATrailingBlank) {
    const std::pair<std::int16_t, const char*> cases[] = {{0, " 0 "},         {7, " 7 "},
                                                          {23, " 23 "},       {-12, "-12 "},
                                                          {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(console::number_text(value), text);
}

} // namespace
