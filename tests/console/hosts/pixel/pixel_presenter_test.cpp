/*
 * Checks how PixelPresenter turns a 320 x 200 GraphicsScreen into a grid of terminal cells, and
 * that the bytes encoded from such grids show the same cells. The Presenter tests set pixels,
 * lines or glyphs, render at a chosen size and read cells back, with a palette that gives each
 * index its own colour. The Replay tests go on from there: encode_changes turns a grid, or the
 * difference between two, into bytes, a VirtualTerminal is fed them, and its cells are compared
 * with the grid. A difference builds on what the terminal already shows, so a whole drawing is fed
 * first and the changes follow in order.
 */
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/model/cp437.h"
#include "console/model/draw_line.h"
#include "console/model/glyph_painting.h"
#include "console/terminal/cell_encoder.h"
#include "tests/console/hosts/pixel/cell_replay.h"
#include "tests/console/hosts/pixel/random_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace console;

// Distinct colours per index, black at 0, so a test can tell which index a cell took.
RgbPalette test_palette() {
    // All entries start at zero and the loop begins at 1, so index 0 stays black. The index itself
    // is the red part, which keeps all 256 colours apart: 9 becomes red 9, green 246, blue 4.
    RgbPalette palette{};
    for (int i = 1; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i / 2)};
    }
    return palette;
}

// Packs a palette entry the way cells hold it: red in bits 16 to 23, green in 8 to 15, blue below.
// Index 9 gives 0x09F604.
TerminalColour rgb_of(int index) {
    const Rgb rgb = test_palette()[static_cast<std::size_t>(index)];
    return TerminalColour{rgb.red} << 16 | TerminalColour{rgb.green} << 8 | rgb.blue;
}

// Made at the first call and shared from then on, so the reference stays valid for the whole run.
const TerminalCharacters& utf8() {
    static const TerminalCharacters characters("UTF-8");
    return characters;
}

// Column and row count the screen's own 8 x 8 glyph places, not terminal cells: column 17 starts
// at pixel 136.
void print_glyphs(GraphicsScreen& screen, int column, int row, std::string_view text,
                  std::uint8_t colour) {
    // The cast matters because char may be signed: \xBA has to arrive as code 186, not as a
    // negative number.
    for (std::size_t i = 0; i < text.size(); ++i)
        print_glyph(screen, column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]),
                    colour);
}

// Goes row by row and left to right, the order in which tests list the cells they expect. Lit
// means a character other than a blank, so a cell that shows its colour by background alone, as in
// the solid style, is not counted.
std::vector<std::pair<int, int>> lit_cells(const CellGrid& grid) {
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            if (grid.at(column, row).character != U' ') cells.emplace_back(column, row);
        }
    }
    return cells;
}

// A row's characters as UTF-8, one character per cell.
std::string row_text(const CellGrid& grid, int row) {
    // An offset into this text is also a column as long as the characters before it are ASCII; a
    // braille or block character takes three bytes.
    std::string text;
    for (int column = 0; column < grid.columns; ++column)
        append_utf8(text, grid.at(column, row).character);
    return text;
}

// A terminal size in cells, and the cells the picture should take there: left, top, width, height.
struct Fit {
    int columns, rows;
    Box area;
};

class FitTable : public testing::TestWithParam<Fit> {};

TEST_P(FitTable, KeepsTheLookAndCentres) {
    EXPECT_EQ(fit_picture(GetParam().columns, GetParam().rows), GetParam().area);
}

// The picture keeps a 4:3 look on cells twice as tall as wide, so its width is 8/3 of its rows. 25
// rows give 66.7, rounded to 67 columns, and (80 - 67) / 2 leaves 6 at the left. At 40 x 50 that
// width would not fit: 40 columns give 15 rows, with 17 above.
INSTANTIATE_TEST_SUITE_P(Sizes, FitTable,
                         testing::Values(Fit{80, 25, {6, 0, 67, 25}},
                                         Fit{200, 60, {20, 0, 160, 60}},
                                         Fit{80, 24, {8, 0, 64, 24}},
                                         // Narrow and tall: the width decides.
                                         Fit{40, 50, {0, 17, 40, 15}}));

// The palette is declared before the presenters because members are initialised in order and both
// are built from it.
class Presenter : public testing::Test {
  protected:
    RgbPalette palette = test_palette();
    PixelPresenter braille{PixelStyle::braille, ColourDepth::truecolor, palette};
    PixelPresenter blocks{PixelStyle::half_blocks, ColourDepth::truecolor, palette};
    std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>();
};

TEST_F(Presenter, ALonePixelLightsOneDotWhereItStands) {
    // At 160 x 60 the picture has one dot column per pixel, 240 dot rows for 200 pixel rows.
    screen->at(101, 50) = 9;
    const CellGrid grid = braille.render(*screen, 160, 60);
    // Pixel column 101 is dot column 101, the right one of cell 101 / 2 = 50; dot row 60 is the
    // first of cell 60 / 4 = 15.
    ASSERT_THAT(lit_cells(grid), testing::ElementsAre(std::pair{50, 15}));
    // Pixel row 50 covers dot rows 60 and 61: the right column's two top dots.
    EXPECT_EQ(grid.at(50, 15).character, U'\u2800' + (0x08 | 0x10));
    EXPECT_EQ(grid.at(50, 15).foreground, rgb_of(9));
}

TEST_F(Presenter, ALonePixelSurvivesShrinking) {
    // 67 x 25 cells hold 134 x 100 dots, fewer than there are pixels, so several pixels share a
    // dot and one lit pixel must be enough to light it. The last pixel falls on dot 133 across and
    // 99 down: the bottom right dot, 0x80, of the picture's last cell.
    screen->at(319, 199) = 3;
    const CellGrid dots = braille.render(*screen, 80, 25);
    ASSERT_THAT(lit_cells(dots), testing::ElementsAre(std::pair{6 + 66, 24}));
    EXPECT_EQ(dots.at(72, 24).character, U'\u2800' + 0x80);

    const CellGrid halves = blocks.render(*screen, 80, 25);
    // Lit in the lower half only: a black upper block over the pixel's colour.
    ASSERT_THAT(lit_cells(halves), testing::ElementsAre(std::pair{72, 24}));
    EXPECT_EQ(halves.at(72, 24).character, U'\u2580');
    EXPECT_EQ(halves.at(72, 24).foreground, rgb_of(0));
    EXPECT_EQ(halves.at(72, 24).background(), rgb_of(3));
}

TEST_F(Presenter, AHorizontalLineIsOneUnbrokenRowOfCells) {
    // Pixel row 100 of 200 is dot row 50 of 100, in cell row 50 / 4 = 12. The 67 cells are the
    // picture's whole width, columns 6 to 72.
    pixels::draw_line(*screen, 0, 100, 319, 100, 7);
    const CellGrid grid = braille.render(*screen, 80, 25);
    const auto cells = lit_cells(grid);
    ASSERT_EQ(cells.size(), 67u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i], (std::pair{6 + static_cast<int>(i), 12}));
        EXPECT_EQ(grid.at(cells[i].first, 12).foreground, rgb_of(7));
    }
}

TEST_F(Presenter, EachCellTakesItsMostFrequentLitColour) {
    // At 80 x 25 a braille cell covers pixels 0..3 across (of 320 / 67) and 0..7 down.
    screen->at(0, 20) = 5;
    screen->at(1, 20) = 5;
    screen->at(2, 21) = 6;
    screen->at(10, 20) = 200;
    // Pixels 0 to 2 share the picture's first cell, terminal column 6, where colour 5 counts twice
    // and 6 once. Pixel 10 falls in the third cell (10 x 67 / 320 = 2.09), column 8. Black fills
    // most of both cells but does not compete; it stays the background.
    const CellGrid grid = braille.render(*screen, 80, 25);
    EXPECT_EQ(grid.at(6, 2).foreground, rgb_of(5));
    EXPECT_EQ(grid.at(8, 2).foreground, rgb_of(200));
    EXPECT_EQ(grid.at(6, 2).background(), rgb_of(0));
}

TEST_F(Presenter, HalfBlocksShowTwoColoursInOneCell) {
    // 80 x 25 half blocks: 50 pixel rows of 4 model rows each.
    for (int x = 0; x < 8; ++x) {
        screen->at(x, 0) = 4;
        screen->at(x, 5) = 12;
    }
    // Row 0 lies in the upper half (rows 0 to 3) and row 5 in the lower (4 to 7), so the
    // foreground of the upper block carries one colour and the background the other.
    const CellGrid grid = blocks.render(*screen, 80, 25);
    EXPECT_EQ(grid.at(6, 0).character, U'\u2580');
    EXPECT_EQ(grid.at(6, 0).foreground, rgb_of(4));
    EXPECT_EQ(grid.at(6, 0).background(), rgb_of(12));
}

TEST_F(Presenter, WithoutUtf8EachCellIsOneColouredBlank) {
    // With no dots or blocks to give a pixel a shape, the whole cell takes its colour as
    // background. Printed letters still come out as letters, and the loop at the end checks that
    // no cell holds a character beyond ASCII.
    const PixelPresenter solid(PixelStyle::solid, ColourDepth::truecolor, palette);
    screen->at(319, 199) = 3;
    print_glyphs(*screen, 1, 0, "Zarn", 14);
    const CellGrid grid = solid.render(*screen, 80, 25);
    EXPECT_EQ(grid.at(72, 24).character, U' ');
    EXPECT_EQ(grid.at(72, 24).background(), rgb_of(3));
    EXPECT_THAT(row_text(grid, 0), testing::HasSubstr("Zarn"));
    for (const Cell& cell : grid.cells)
        EXPECT_LE(cell.character, U'~');
}

TEST_F(Presenter, SmallTextRowsComeOutAsCharacters) {
    print_glyphs(*screen, 1, 0, "The Zarn Board", 14);
    print_glyphs(*screen, 1, 22, "Online Games!", 3);
    for (PixelPresenter* presenter : {&braille, &blocks}) {
        const CellGrid grid = presenter->render(*screen, 80, 25);
        EXPECT_THAT(row_text(grid, 0), testing::HasSubstr("The Zarn Board"));
        EXPECT_THAT(row_text(grid, 22), testing::HasSubstr("Online Games!"));
        // The cells before the text are blanks of one byte each, so the offset found serves as the
        // column.
        const auto at = row_text(grid, 0).find("The");
        EXPECT_EQ(grid.at(static_cast<int>(at), 0).foreground, rgb_of(14));
        // Only the characters are lit on those rows: no dots of the glyphs beside them.
        int lit = 0;
        for (int column = 0; column < 80; ++column)
            lit += grid.at(column, 0).character != U' ';
        // 3 + 4 + 5 letters; the spaces between the words stay blank.
        EXPECT_EQ(lit, 12);
    }
}

TEST_F(Presenter, TextsKeepTheirColumnsRelativeToEachOther) {
    // As zarnline prints them: both from column 2, the slogan padded with blanks.
    print_glyphs(*screen, 1, 0, "The Zarn Board System  (555) 555-0123", 14);
    // Nine blanks lead the slogan, so it must start nine cells to the right of the banner at each
    // width. Scaling both starts with the picture would put them about 15 cells apart (9 x 67 /
    // 40).
    print_glyphs(*screen, 1, 22, "         4 hi speed lines           ", 3);
    for (const int columns : {80, 100, 132}) {
        const CellGrid grid = braille.render(*screen, columns, 25);
        const auto banner = row_text(grid, 0).find("The Zarn");
        const auto slogan = row_text(grid, 22).find("4 hi speed");
        ASSERT_NE(banner, std::string::npos) << columns;
        ASSERT_NE(slogan, std::string::npos) << columns;
        EXPECT_EQ(slogan - banner, 9u) << columns;
    }
}

TEST_F(Presenter, PrintedCodesStayThemselvesWhereGlyphsLookAlike) {
    // The font draws the double vertical line (186) as the single one (179), and has no glyph
    // at all for the lower half block (220): what was printed is shown all the same.
    print_glyphs(*screen, 1, 0, "Zarn \xBA \xDC", 14);
    const CellGrid grid = braille.render(*screen, 80, 25);
    EXPECT_THAT(row_text(grid, 0), testing::HasSubstr("Zarn \u2551 \u2584"));
}

TEST_F(Presenter, APrintedLetterStaysALetterUntilPrintedOver) {
    // As the trail's first line crosses the banner and is erased in black 749 frames later.
    print_glyphs(*screen, 1, 0, "The Zarn Board System", 14);
    pixels::draw_line(*screen, 136, 0, 143, 7, 40); // across the "y"
    EXPECT_THAT(row_text(braille.render(*screen, 80, 25), 0),
                testing::HasSubstr("The Zarn Board System"));
    // Black leaves holes in the glyph's pixels, so the letter could not be read back from them; it
    // has to come from what was printed.
    pixels::draw_line(*screen, 136, 0, 143, 7, 0);
    for (PixelPresenter* presenter : {&braille, &blocks}) {
        const CellGrid grid = presenter->render(*screen, 80, 25);
        EXPECT_THAT(row_text(grid, 0), testing::HasSubstr("The Zarn Board System"));
    }
    // Printing a blank at the place of the "y", glyph column 17, does replace it, where lines
    // through its pixels did not.
    print_glyphs(*screen, 17, 0, " ", 14);
    EXPECT_THAT(row_text(braille.render(*screen, 80, 25), 0),
                testing::HasSubstr("The Zarn Board S stem"));
}

TEST_F(Presenter, LargeTerminalsDrawTheGlyphsAsDots) {
    print_glyphs(*screen, 1, 0, "The Zarn Board", 14);
    // The picture is 160 cells wide here for 40 glyph columns: four cells a glyph, enough to draw
    // its shape.
    const CellGrid grid = braille.render(*screen, 200, 60);
    EXPECT_THAT(row_text(grid, 0), testing::Not(testing::HasSubstr("Zarn")));
    EXPECT_FALSE(lit_cells(grid).empty());
}

TEST_F(Presenter, TooSmallATerminalShowsANotice) {
    screen->at(10, 10) = 9;
    const CellGrid grid = braille.render(*screen, 39, 20);
    // The rows are joined because it does not matter which of them holds the notice.
    std::string all;
    for (int row = 0; row < grid.rows; ++row)
        all += row_text(grid, row);
    EXPECT_THAT(all, testing::HasSubstr("Terminal too small"));
    EXPECT_EQ(braille.render(*screen, 3, 1).columns, 3); // clipped, never out of bounds
}

TEST(PresenterChoice, BrailleOnUtf8TerminalsHalfBlocksOnTheLinuxConsoleAsciiElsewhere) {
    const auto style = [](const char* codeset, const char* term) {
        return style_for(capabilities_of({codeset, term, nullptr, nullptr}));
    };
    // The codeset counts before the terminal's name: "linux" gets half blocks with UTF-8 but
    // coloured blanks without it.
    EXPECT_EQ(style("UTF-8", "xterm-256color"), PixelStyle::braille);
    EXPECT_EQ(style("UTF-8", "linux"), PixelStyle::half_blocks);
    EXPECT_EQ(style("ANSI_X3.4-1968", "xterm"), PixelStyle::solid);
    EXPECT_EQ(style("ISO-8859-1", "linux"), PixelStyle::solid);
}

TEST(PresenterChoice, NearestXtermColours) {
    // The colour cube starts at 16 and counts 36 per red step, 6 per green and 1 per blue, so full
    // red is 16 + 5 x 36 = 196. Grey 128 is nearer to the grey ramp: 232 + (128 - 8) / 10 = 244.
    // Black is 16 and not 0, since terminals let users redefine the first sixteen.
    EXPECT_EQ(nearest_xterm_colour({0, 0, 0}), 16);
    EXPECT_EQ(nearest_xterm_colour({255, 255, 255}), 231);
    EXPECT_EQ(nearest_xterm_colour({255, 0, 0}), 196);
    EXPECT_EQ(nearest_xterm_colour({128, 128, 128}), 244);
    EXPECT_EQ(nearest_xterm_colour({0, 0, 170}), 19); // VGA blue: cube level 175
    const PixelPresenter presenter(PixelStyle::braille, ColourDepth::xterm256, test_palette());
    auto screen = std::make_unique<GraphicsScreen>();
    // Index 255 is red 255, green 0, blue 127 in the test palette. At this depth the cell holds an
    // xterm colour number, and the flag tells it from a packed RGB value.
    screen->at(0, 0) = 255;
    const CellGrid grid = presenter.render(*screen, 80, 25);
    EXPECT_EQ(grid.at(6, 0).foreground, xterm_index_flag | nearest_xterm_colour({255, 0, 127}));
}

// The presenter's output replayed in a terminal.
using Replay = Presenter;
using test_support::first_difference;
using test_support::VirtualTerminal;

TEST_F(Replay, AFullRedrawShowsTheCells) {
    print_glyphs(*screen, 1, 0, "Zarn", 14);
    pixels::draw_line(*screen, 0, 16, 319, 175, 30);
    for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{200, 60}}) {
        const CellGrid grid = braille.render(*screen, columns, rows);
        VirtualTerminal terminal(rows, columns);
        // With no earlier grid the whole screen is drawn. Writing up to the bottom right corner
        // can make a terminal scroll and shift every row, hence the check on scrolls.
        terminal.feed(encode_changes(nullptr, grid, utf8()));
        EXPECT_EQ(terminal.unknown_sequences(), 0);
        EXPECT_EQ(terminal.scrolls(), 0);
        EXPECT_EQ(first_difference(terminal, grid), "");
    }
}

TEST_F(Replay, IncrementalFramesEndAsAFullRedrawWould) {
    // A fixed seed makes the generator repeat the same numbers in each run. The ranges reach past
    // the edges of the screen, so clipped lines are drawn too.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-10, 330), y(-10, 210), colour(0, 255);
    for (PixelPresenter* presenter : {&braille, &blocks}) {
        VirtualTerminal terminal(30, 90);
        *screen = GraphicsScreen{};
        CellGrid previous = presenter->render(*screen, 90, 30);
        terminal.feed(encode_changes(nullptr, previous, utf8()));
        for (int frame = 0; frame < 60; ++frame) {
            for (int line = 0; line < 3; ++line)
                pixels::draw_line(*screen, x(random), y(random), x(random), y(random),
                                  static_cast<std::uint8_t>(colour(random)));
            if (frame % 20 == 0) print_glyphs(*screen, 1, 22, "A FREE BBS!", 9);
            const CellGrid next = presenter->render(*screen, 90, 30);
            terminal.feed(encode_changes(&previous, next, utf8()));
            // The next difference must be taken against what the terminal now shows; with an older
            // grid, cells changed in between would be left stale.
            previous = next;
        }
        EXPECT_EQ(terminal.unknown_sequences(), 0);
        EXPECT_EQ(terminal.scrolls(), 0);
        EXPECT_EQ(first_difference(terminal, previous), "");
    }
}

TEST_F(Presenter, RenderingOnlyWhatChangedGivesTheSameCellsAndMarksThoseThatChanged) {
    PixelPresenter solid(PixelStyle::solid, ColourDepth::truecolor, palette);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(-10, 330), y(-10, 210), colour(0, 255);
    const char* const texts[] = {"FREE Internet E-Mail", "Gabblenox", "A FREE BBS!"};
    for (const PixelPresenter* presenter : {&braille, &blocks, &solid}) {
        for (const auto& [columns, rows] :
             {std::pair{80, 25}, std::pair{200, 60}, std::pair{97, 41}, std::pair{40, 15},
              std::pair{39, 20}}) {
            *screen = GraphicsScreen{};
            // Carried from frame to frame and updated in place, so a cell that is missed once
            // stays wrong until something rewrites it.
            CellGrid cells = presenter->render(*screen, columns, rows);
            for (int frame = 0; frame < 30; ++frame) {
                // Taken before the frame's drawing, so that everything drawn below counts as
                // changed since the mark.
                const GraphicsScreen::Mark before = screen->mark();
                pixels::draw_line(*screen, x(random), y(random), x(random), y(random),
                                  static_cast<std::uint8_t>(colour(random)));
                if (frame % 7 == 0) {
                    const std::string text = texts[frame % 3];
                    // Blanks go first, so that a shorter text does not keep the tail of a longer
                    // one printed before it.
                    print_glyphs(*screen, 1, 22, std::string(36, ' '), 0);
                    print_glyphs(*screen, 10, 22, text, static_cast<std::uint8_t>(frame % 15 + 1));
                }
                // Written past the screen's record, or the screen made anew from a copy: every
                // cell is worked out again.
                if (frame % 5 == 3) {
                    // Adding 10 makes the random numbers non-negative, and the remainder brings
                    // them inside the screen, since at() is given no clipping here as draw_line
                    // is.
                    screen->at((x(random) + 10) % console::graphics_width,
                               (y(random) + 10) % console::graphics_height) =
                        static_cast<std::uint8_t>(colour(random));
                }
                if (frame % 9 == 4) *screen = GraphicsScreen(*screen);
                // The render below overwrites `cells`, so a copy is kept to tell which of them
                // really changed.
                const CellGrid previous = cells;
                CellMarks changed;
                presenter->render(*screen, columns, rows, &before, cells, changed);
                const CellGrid whole = presenter->render(*screen, columns, rows);
                ASSERT_EQ(cells.cells, whole.cells)
                    << columns << " x " << rows << " frame " << frame;
                // Marked are the cells that changed, and those only.
                for (std::size_t i = 0; i < cells.cells.size(); ++i)
                    ASSERT_EQ(changed[i], cells.cells[i] != previous.cells[i])
                        << columns << " x " << rows << " frame " << frame << " cell " << i;
            }
        }
    }
}

TEST_F(Replay, NothingChangedWritesNothing) {
    screen->at(5, 5) = 1;
    const CellGrid grid = braille.render(*screen, 80, 25);
    // Not even the synchronized-update marks are sent for an empty difference.
    EXPECT_EQ(encode_changes(&grid, grid, utf8()), "");
}

TEST_F(Replay, OnlyChangedCellsAndColourChangesAreWritten) {
    const CellGrid before = braille.render(*screen, 80, 25);
    pixels::draw_line(*screen, 0, 100, 319, 100, 7);
    const CellGrid after = braille.render(*screen, 80, 25);
    const std::string bytes = encode_changes(&before, after, utf8());
    EXPECT_TRUE(bytes.starts_with("\x1b[?2026h"));
    EXPECT_TRUE(bytes.ends_with("\x1b[?2026l"));
    // One cursor move and one colour code for the whole run of 67 cells.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'H'), 1);
    // Neither letter can come from anything else in these bytes: UTF-8 braille lies above 0x7F,
    // and the synchronized marks end in small "h" and "l".
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'm'), 1);
    VirtualTerminal terminal(25, 80);
    // The difference holds the changed row alone, so the terminal has to show `before` first.
    terminal.feed(encode_changes(nullptr, before, utf8()));
    terminal.feed(bytes);
    EXPECT_EQ(first_difference(terminal, after), "");
}

} // namespace
