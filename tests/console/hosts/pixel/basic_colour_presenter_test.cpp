/*
 * Checks how PixelPresenter turns a graphics screen into character cells on terminals with few
 * colours, and how encode_changes writes block characters in code page 437. A terminal with
 * sixteen basic colours shows only the eight dark ones as backgrounds, so a bright colour has to
 * be drawn as a foreground. The tests look at the cells of the rendered grid, or at the encoded
 * bytes.
 */
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/model/vga_palette.h"
#include "console/terminal/basic_colours.h"
#include "console/terminal/cell_encoder.h"
#include "tests/console/hosts/pixel/random_lines.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace console;

TEST(BasicColourPresenter, KeepsBackgroundsToTheEightDarkOnes) {
    const PixelPresenter presenter(PixelStyle::half_blocks, ColourDepth::basic16, vga_palette());
    auto screen = std::make_unique<GraphicsScreen>();
    // The fixed seed draws the same lines on every run.
    std::mt19937 random(5);
    test_support::draw_random_lines(*screen, random, 200);
    const CellGrid grid = presenter.render(*screen, 80, 25);
    for (const Cell& cell : grid.cells) {
        ASSERT_TRUE(cell.background() & basic_colour_flag);
        // The low four bits are the colour's number; 8 to 15 are the bright ones.
        ASSERT_LT(cell.background() & 15, 8u);
        // A blank's foreground cannot be seen, so it need not be a basic colour.
        if (cell.character != U' ') {
            ASSERT_TRUE(cell.foreground & basic_colour_flag);
        }
    }

    // White under black: only the lower half block can show it bright.
    auto white_below = std::make_unique<GraphicsScreen>();
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            white_below->at(x, y) = 15;
    const CellGrid half = presenter.render(*white_below, 80, 25);
    // The picture may not fill the grid, so the cells are picked from its box. With an odd number
    // of rows the edge between black and white cuts through the middle cell; with an even number
    // it falls between two cells.
    const Box area = fit_picture(80, 25);
    const Cell& middle = half.at(area.x + area.width / 2, area.y + area.height / 2);
    const Cell& below = half.at(area.x + area.width / 2, area.y + area.height - 1);
    EXPECT_TRUE(middle.character == U'\u2584' || below.character == U'\u2584');
    EXPECT_EQ(below.foreground, basic_colour(15));
}

TEST(BasicColourPresenter, AWholeCellInOneColourIsABlankOnItWhereItCanBeABackground) {
    // Many fonts draw blocks short of the cell's edges: a background fills the cell. A bright
    // colour that no background shows keeps the full block, over the nearest dark one.
    auto white = std::make_unique<GraphicsScreen>();
    white->pixels.fill(15);
    // Colour 15 is white. Index 231 is the white corner of the 256-colour cube, 16 + 36 * 5 + 6 *
    // 5 + 5, and can be a background; basic16 falls back to 7 behind a full block.
    const struct {
        ColourDepth depth;
        Cell cell;
    } cases[] = {
        {ColourDepth::basic16, {U'\u2588', basic_colour(15), basic_colour(7)}},
        {ColourDepth::xterm256, {U' ', no_foreground, xterm_colour(231)}},
    };
    for (const auto& c : cases) {
        const PixelPresenter presenter(PixelStyle::half_blocks, c.depth, vga_palette());
        const Box area = fit_picture(80, 25);
        EXPECT_EQ(presenter.render(*white, 80, 25).at(area.x, area.y), c.cell)
            << static_cast<int>(c.depth);
    }
}

TEST(BasicColourPresenter, CodePage437GetsHalfBlocksAsItsOwnBytes) {
    const TerminalCapabilities cp437 = capabilities_of({"IBM437", "ansi", nullptr, nullptr, 8});
    EXPECT_EQ(style_for(cp437), PixelStyle::half_blocks);
    CellGrid grid(5, 1);
    grid.at(0, 0).character = U'\u2580';
    grid.at(1, 0).character = U'\u2584';
    grid.at(2, 0).character = U'Z';
    grid.at(3, 0).character = U'\u2800'; // nothing in the set: a stand-in
    grid.at(4, 0).character = U'\u2588'; // a bright cell where no background shows it
    // There is no earlier grid to compare with, so all five cells are written.
    const std::string bytes = encode_changes(nullptr, grid, TerminalCharacters("IBM437"));
    // In code page 437 the upper half, lower half and full block are the single bytes DF, DC and
    // DB.
    EXPECT_NE(bytes.find("\xDF"), std::string::npos);
    EXPECT_NE(bytes.find("\xDC"), std::string::npos);
    EXPECT_NE(bytes.find("\xDB"), std::string::npos);
    EXPECT_NE(bytes.find("Z?"), std::string::npos);
    // E2 is the first byte in UTF-8 of each block and braille character placed above, so one
    // written that way would show up here.
    EXPECT_EQ(bytes.find("\xE2"), std::string::npos) << "no UTF-8";
}

TEST(BasicColourPresenter, TheTooSmallNoticeUsesOnlyTheColoursTheTerminalHas) {
    const auto screen = std::make_unique<GraphicsScreen>();
    const CellGrid basic =
        PixelPresenter(PixelStyle::half_blocks, ColourDepth::basic16, vga_palette())
            .render(*screen, 30, 10);
    // Here blanks are held to the rule as well: every cell is on black with a basic foreground.
    for (const Cell& cell : basic.cells) {
        ASSERT_EQ(cell.background(), basic_colour(0));
        ASSERT_TRUE(cell.foreground & basic_colour_flag);
    }
    // With the last argument true the notice keeps to the terminal's default colours, although the
    // depth is xterm256.
    const CellGrid none =
        PixelPresenter(PixelStyle::braille, ColourDepth::xterm256, vga_palette(), true)
            .render(*screen, 30, 10);
    for (const Cell& cell : none.cells) {
        ASSERT_EQ(cell.background(), terminal_default);
        ASSERT_EQ(cell.foreground, terminal_default);
    }
}

} // namespace
