#include "console/hosts/text/text_presenter.h"
#include "tests/console/hosts/text/text_screen_checks.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using console::render_text;
using console::ShownText;
using console::TerminalCharacters;
using console::TextCell;
using console::TextScreen;
using test_support::VirtualTerminal;
using text_checks::ansi;
using text_checks::expect_terminal_shows;
using text_checks::utf8;

TextScreen random_screen(std::mt19937& random) {
    TextScreen screen;
    const char codes[] = {' ', 'A', 'z', '7', '\xDB', '\xC4', '\xB3', '\xDF'};
    for (TextCell& cell : screen.cells) {
        cell.code = static_cast<std::uint8_t>(codes[random() % sizeof codes]);
        cell.foreground = static_cast<std::uint8_t>(random() % 16);
        cell.background = static_cast<std::uint8_t>(random() % 8);
    }
    return screen;
}

TEST(RenderText, WritesTheExactBytesForASmallTerminal) {
    TextScreen screen;
    ShownText shown;
    // A first draw is whole: every cell, colours set once, a move only where a row starts.
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "\x1b[H\x1b[37;40m   \x1b[2H   ");
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "");

    screen.at(1, 2) = {'A', 15, 1};
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "\x1b[1;2H\x1b[97;44mA");

    // The block is a blank on its colour; the next row is a return and a line feed away, a
    // cell skipped on the same row a step forward.
    screen.at(2, 1) = {0xDB, 15, 4};
    screen.at(2, 3) = {0xC4, 15, 4};
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "\r\n\x1b[107m \x1b[C\x1b[41m\xE2\x94\x80");
}

TEST(RenderText, WritesAFullBlockAsABlankOnItsColourWhereTheSetLacksIt) {
    TextScreen screen;
    ShownText shown;
    const TerminalCharacters ascii("ANSI_X3.4-1968");
    render_text(screen, shown, 1, 3, ascii);
    screen.at(1, 1) = {0xDB, 14, 2}; // a yellow block on green
    screen.at(1, 2) = {0xC4, 7, 1};  // the rule line
    EXPECT_EQ(render_text(screen, shown, 1, 3, ascii), "\x1b[H\x1b[103m \x1b[44m-");
    EXPECT_TRUE(TerminalCharacters("CP437").has(U'\u2588')) << "code page 437 has the block";
}

TEST(RenderText, AFullBlockIsABlankOnItsColourWhereThatCanBeABackground) {
    // Fonts that draw the block short of the cell's edges stripe the cards; a background
    // fills the cell. Where only the dark eight are backgrounds a bright block stays a block.
    using console::TextColours;
    const struct {
        TextColours colours;
        TextCell cell;
        const char* bytes;
    } cases[] = {
        {TextColours::sixteen, {0xDB, 14, 2}, "\x1b[H\x1b[103m "},
        {TextColours::eight_backgrounds, {0xDB, 14, 2}, "\x1b[H\x1b[93;42m\xE2\x96\x88"},
        {TextColours::eight_backgrounds, {0xDB, 4, 2}, "\x1b[H\x1b[41m "},
        {TextColours::none, {0xDB, 14, 2}, "\x1b[H\x1b[7m "},
    };
    for (const auto& c : cases) {
        TextScreen screen;
        screen.at(1, 1) = c.cell;
        ShownText shown;
        EXPECT_EQ(render_text(screen, shown, 1, 1, utf8(), c.colours), c.bytes)
            << static_cast<int>(c.colours) << " " << int{c.cell.foreground};
    }
    // Without the block in the set, where only the dark eight are backgrounds (TERM=linux in a
    // terminal that takes no bright ones), a bright block is a blank on its dark colour.
    TextScreen screen;
    screen.at(1, 1) = {0xDB, 14, 2};
    ShownText shown;
    EXPECT_EQ(render_text(screen, shown, 1, 1, TerminalCharacters("ANSI_X3.4-1968"),
                          TextColours::eight_backgrounds),
              "\x1b[H\x1b[43m ");
}

TEST(RenderText, TheColoursFollowTheTerminal) {
    using console::TextColours;
    const auto colours = [](const char* term, int reported, const char* no_color) {
        return console::text_colours_for(
            console::capabilities_of({"UTF-8", term, nullptr, no_color, reported}));
    };
    EXPECT_EQ(colours("xterm-256color", 256, nullptr), TextColours::sixteen);
    EXPECT_EQ(colours("linux", 8, nullptr), TextColours::eight_backgrounds);
    EXPECT_EQ(colours("xterm", 8, nullptr), TextColours::eight_backgrounds);
    EXPECT_EQ(colours("xterm-256color", 256, "1"), TextColours::none);
}

TEST(RenderText, WithoutColourCardsStandOutInReverseVideo) {
    TextScreen screen;
    for (TextCell& cell : screen.cells)
        cell = {' ', 15, 1};         // the blue ground
    screen.at(1, 1) = {0xDB, 14, 2}; // a card: a block and a blank
    screen.at(1, 2) = {' ', 14, 2};
    screen.at(1, 3) = {'7', 7, 1}; // its number, on the ground
    ShownText shown;
    const std::string bytes = render_text(screen, shown, 1, 3, utf8(), console::TextColours::none);
    EXPECT_EQ(bytes, "\x1b[H\x1b[7m \x1b[27m\xE2\x96\x91"
                     "7");
}

TEST(RenderText, MapsThePcColoursOntoAnsiOrder) {
    struct Case {
        int foreground, background;
        const char* sgr;
    };
    const Case cases[] = {
        {0, 0, "30;40"},  {1, 1, "34;44"},  {2, 2, "32;42"},  {3, 3, "36;46"},
        {4, 4, "31;41"},  {5, 5, "35;45"},  {6, 6, "33;43"},  {7, 7, "37;47"},
        {8, 0, "90;40"},  {9, 0, "94;40"},  {12, 0, "91;40"}, {14, 2, "93;42"},
        {15, 1, "97;44"}, {11, 0, "96;40"}, {13, 0, "95;40"}, {10, 0, "92;40"},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.at(1, 1) = {'x', static_cast<std::uint8_t>(c.foreground),
                           static_cast<std::uint8_t>(c.background)};
        ShownText shown;
        EXPECT_EQ(render_text(screen, shown, 1, 1, utf8()),
                  std::string("\x1b[H\x1b[") + c.sgr + "mx")
            << c.foreground << " on " << c.background;
    }
}

TEST(RenderText, ReplayedFullAndIncrementalDrawsEndOnTheModel) {
    std::mt19937 random(7);
    VirtualTerminal vt(25, 80); // autowrap on: the draw must not rely on it being off
    ShownText shown;
    TextScreen screen = random_screen(random);
    vt.feed(render_text(screen, shown, 25, 80, utf8()));
    expect_terminal_shows(vt, screen);

    for (int step = 0; step < 20; ++step) {
        for (int change = 0; change < 40; ++change) {
            TextCell& cell = screen.cells[random() % screen.cells.size()];
            cell = random_screen(random).cells[0];
        }
        vt.feed(render_text(screen, shown, 25, 80, utf8()));
    }
    expect_terminal_shows(vt, screen);
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.unknown_sequences(), 0);

    // The same as drawing the final picture afresh.
    VirtualTerminal fresh(25, 80);
    ShownText fresh_shown;
    fresh.feed(render_text(screen, fresh_shown, 25, 80, utf8()));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(vt.row_text(row), fresh.row_text(row)) << "row " << row;
}

TEST(RenderText, ClipsToTheTerminalWithoutScrollingOrStrayCells) {
    std::mt19937 random(11);
    const TextScreen screen = random_screen(random);
    struct Size {
        int rows, columns;
    };
    for (const Size size : {Size{10, 40}, Size{1, 1}, Size{24, 79}, Size{30, 100}}) {
        VirtualTerminal vt(size.rows, size.columns);
        ShownText shown;
        vt.feed(render_text(screen, shown, size.rows, size.columns, utf8()));
        expect_terminal_shows(vt, screen);
        EXPECT_EQ(vt.scrolls(), 0) << size.rows << "x" << size.columns;
        // Beyond the board the terminal keeps what it had.
        for (int row = 1; row <= size.rows; ++row) {
            for (int column = 1; column <= size.columns; ++column) {
                if (row <= 25 && column <= 80) continue;
                EXPECT_EQ(vt.at(row, column), test_support::VtCell{}) << row << "," << column;
            }
        }
    }
}

TEST(PlainText, TrimsTrailingBlanksAndEmptyRows) {
    TextScreen screen;
    EXPECT_EQ(console::plain_text(screen), "");
    screen.at(2, 3) = {0xDB, 14, 2};
    screen.at(2, 4) = {' ', 1, 4}; // a coloured blank is still a blank
    screen.at(4, 80) = {'x', 7, 0};
    EXPECT_EQ(console::plain_text(screen), "\n  \xE2\x96\x88\n\n" + std::string(79, ' ') + "x\n");
}

// A screen on the blue ground with a yellow card (a block and a blank) at row 3, columns 5
// and 6, and its number below it.
TextScreen card_screen() {
    TextScreen screen;
    for (TextCell& cell : screen.cells)
        cell = {' ', 7, 1};
    screen.at(3, 5) = {0xDB, 14, 2};
    screen.at(3, 6) = {' ', 14, 2};
    screen.at(4, 6) = {'1', 7, 1};
    return screen;
}

TEST(ShowsAll, NothingButTheGroundMayLieOutsideTheTerminal) {
    const TextScreen screen = card_screen();
    struct {
        int rows, columns;
        bool all;
    } const cases[] = {{25, 80, true}, {4, 6, true},  {3, 80, false},
                       {25, 5, false}, {1, 1, false}, {4, 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(console::shows_all(screen, c.rows, c.columns), c.all)
            << c.rows << " x " << c.columns;
    EXPECT_TRUE(console::shows_all(TextScreen{}, 1, 1)) << "an empty screen fits anywhere";
}

TEST(TextLines, TheUsedRowsLessTheCommonMarginInTheirColours) {
    const TextScreen screen = card_screen();
    // Rows 3 and 4, four columns of ground left out; the card's blank is kept, the ground
    // after the last character is not.
    const auto lines = [&](const TerminalCharacters& characters) {
        return console::text_lines(screen, characters, console::TextColours::eight_backgrounds);
    };
    EXPECT_EQ(lines(utf8()), "\x1b[93;42m\xE2\x96\x88 \x1b[0m\r\n"
                             "\x1b[37;44m 1\x1b[0m\r\n");
    EXPECT_EQ(lines(TerminalCharacters("ANSI_X3.4-1968")),
              "\x1b[43m \x1b[93;42m \x1b[0m\r\n\x1b[37;44m 1\x1b[0m\r\n")
        << "a block the set lacks is a blank on its colour, here the dark one of the pair";
    EXPECT_EQ(console::text_lines(screen, utf8(), console::TextColours::none),
              "\x1b[7m \x1b[27m\xE2\x96\x91\r\n 1\r\n")
        << "without colour the card stands out as render_text has it";
    EXPECT_EQ(console::text_lines(TextScreen{}, utf8(), console::TextColours::sixteen), "");
}

} // namespace
