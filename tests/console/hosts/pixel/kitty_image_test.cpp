/*
 * Checks the kitty graphics output by replaying it in KittyTerminal and comparing the resulting
 * image with the screen it came from. kitty_whole_picture sends a complete image, and
 * kitty_changes sends edits that need that image to be there already. kitty_placement and
 * kitty_cells decide which cells the picture covers and whether it is enlarged by a whole factor
 * or stretched by the terminal.
 */
#include "console/hosts/pixel/kitty_image.h"
#include "tests/console/hosts/pixel/random_lines.h"
#include "tests/support/box_printer.h"
#include "tests/support/picture_replay.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace console;
using test_support::draw_random_lines;
using test_support::KittyTerminal;

// The first pixel where the terminal's image differs from the screen, as text; empty if none.
std::string first_difference(const KittyTerminal& terminal, const GraphicsScreen& screen) {
    // Checked first because the loop below indexes the terminal's pixels by the screen's size.
    if (terminal.width != graphics_width || terminal.height != graphics_height) return "size";
    for (int y = 0; y < graphics_height; ++y) {
        for (int x = 0; x < graphics_width; ++x) {
            // The terminal holds colours and the screen holds palette indices, so the index is
            // looked up before comparing.
            if (terminal.pixels[static_cast<std::size_t>(y * graphics_width + x)] !=
                vga_palette()[screen.at(x, y)]) {
                return "x " + std::to_string(x) + " y " + std::to_string(y);
            }
        }
    }
    return {};
}

TEST(KittyImage, WholePictureDecodesToTheScreenAndStandsOverItsCells) {
    auto screen = std::make_unique<GraphicsScreen>();
    std::mt19937 random(1);
    draw_random_lines(*screen, random, 749); // a full trail: far more than one chunk
    const std::string bytes = kitty_whole_picture(*screen, vga_palette(), Box{3, 1, 74, 23});
    KittyTerminal terminal;
    terminal.run(bytes);
    EXPECT_EQ(first_difference(terminal, *screen), "");
    EXPECT_EQ(terminal.deletions, 1) << "any earlier image goes first";
    // Boxes count cells from 0 and the cursor from 1, so column 3, row 1 becomes "2;4".
    EXPECT_NE(bytes.find("\x1b[2;4H\x1b_G"), std::string::npos) << "placed from the box's corner";
    EXPECT_EQ(terminal.placement.at("c"), "74");
    EXPECT_EQ(terminal.placement.at("r"), "23");
    EXPECT_EQ(terminal.placement.at("C"), "1") << "the cursor stays, so nothing scrolls";
    EXPECT_EQ(terminal.placement.at("q"), "2") << "no replies to be taken for keys";
}

TEST(KittyImage, AWholePictureAtAWholeMultipleShowsPixelForPixel) {
    auto screen = std::make_unique<GraphicsScreen>();
    std::mt19937 random(3);
    draw_random_lines(*screen, random, 200);
    // 80 x 24 cells of 11 x 21: twice the screen, 640 x 480, fits 880 x 504.
    const KittyPlacement where = kitty_placement(80, 24, 880, 504);
    // 640 / 11 and 480 / 21 round up to 59 columns and 23 rows, centred at (80 - 59) / 2 = 10 and
    // (24 - 23) / 2 = 0. The final 2 is the scale; 3 would need 960 x 720.
    ASSERT_EQ(where, (KittyPlacement{{10, 0, 59, 23}, 2}));
    KittyTerminal terminal;
    terminal.run(kitty_whole_picture(*screen, vga_palette(), where));
    ASSERT_EQ(terminal.width, 640);
    ASSERT_EQ(terminal.height, 480);
    // Mismatches are counted so that a bad picture gives one failure, not up to 307200.
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            wrong += terminal.pixels[static_cast<std::size_t>(y * 640 + x)] !=
                     vga_palette()[screen->at(x / 2, y * 200 / 480)];
        }
    }
    EXPECT_EQ(wrong, 0) << "every model pixel two columns wide, its row's share tall";
    EXPECT_EQ(terminal.placement.count("c"), 0u) << "not stretched by the terminal";
    EXPECT_EQ(terminal.placement.count("r"), 0u);
    EXPECT_EQ(terminal.place_column, 11);
    EXPECT_EQ(terminal.place_row, 1);
}

TEST(KittyImage, TheWholeMultipleFitsOrTheTerminalStretches) {
    // A scale of 0 leaves the stretching to the terminal. In the 1400 x 800 case the cells are 14
    // x 20, so a 960 x 720 picture covers 69 x 36 of them, starting at column (100 - 69) / 2 = 15
    // and row (40 - 36) / 2 = 2.
    const struct {
        int columns, rows, pixel_width, pixel_height;
        KittyPlacement where;
    } cases[] = {
        // Not known, or smaller than the screen: the cells' shape, stretched over them.
        {80, 24, 0, 0, {kitty_cells(80, 24, 1, 2), 0}},
        {40, 15, 280, 225, {kitty_cells(40, 15, 7, 15), 0}},
        {40, 16, 320, 256, {{0, 0, 40, 15}, 1}},
        // Limited by the height: 3 x 240 fits 800, 4 x 240 does not.
        {100, 40, 1400, 800, {{15, 2, 69, 36}, 3}},
        // At most four times, however large the window.
        {160, 60, 3840, 2160, {{53, 16, 54, 27}, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kitty_placement(c.columns, c.rows, c.pixel_width, c.pixel_height), c.where)
            << c.columns << " x " << c.rows << ", " << c.pixel_width << " x " << c.pixel_height;
    }
}

TEST(KittyImage, EditsBringTheImageToEachNextScreenInSmallSingleChunks) {
    auto previous = std::make_unique<GraphicsScreen>();
    auto next = std::make_unique<GraphicsScreen>();
    KittyTerminal terminal;
    // The edits need an image to work on. The terminal keeps it from round to round, so a pixel an
    // edit gets wrong stays wrong until something redraws it.
    terminal.run(kitty_whole_picture(*previous, vga_palette(), Box{0, 0, 80, 25}));
    std::mt19937 random(2);
    // From one pixel to many lines at once, which a single chunk cannot hold.
    for (const int lines : {0, 1, 3, 40, 400}) {
        // The first round changes just the last pixel, in the bottom right corner.
        if (lines == 0) next->at(319, 199) = 40;
        draw_random_lines(*next, random, lines);
        const std::string bytes = kitty_changes(*previous, *next, vga_palette());
        terminal.run(bytes);
        EXPECT_EQ(first_difference(terminal, *next), "") << lines << " lines";
        // A large change has to be split into several edits, none with a payload over the limit.
        EXPECT_LE(terminal.largest_edit_payload, kitty_chunk_limit);
        *previous = *next;
    }
    EXPECT_EQ(kitty_changes(*previous, *next, vga_palette()), "") << "nothing changed";
}

TEST(KittyImage, CellsKeepTheLookForTheCellShape) {
    // The picture keeps a 4:3 shape: 24 rows of 13 are 312 pixels high, which asks for 416 across,
    // or 69.3 columns of 6. That rounds to 69, leaving (80 - 69) / 2 = 5 columns on the left.
    EXPECT_EQ(kitty_cells(80, 24, 6, 13), (Box{5, 0, 69, 24})) << "6 x 13 cells: 414 x 312 pixels";
    EXPECT_EQ(kitty_cells(80, 25, 1, 2), (Box{6, 0, 67, 25}));
    EXPECT_EQ(kitty_cells(200, 30, 10, 20), (Box{60, 0, 80, 30})) << "a wide terminal";
    // Here the width is the limit: 200 pixels across ask for 150 down, 7.5 rows of 20, which
    // becomes 8.
    EXPECT_EQ(kitty_cells(20, 40, 10, 20), (Box{0, 16, 20, 8})) << "a tall one";
}

} // namespace
