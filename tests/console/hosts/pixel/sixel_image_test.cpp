#include "console/hosts/pixel/sixel_image.h"
#include "console/model/draw_line.h"
#include "tests/console/hosts/pixel/random_lines.h"
#include "tests/support/box_printer.h"
#include "tests/support/picture_replay.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace console;
using test_support::draw_random_lines;
using test_support::SixelTerminal;

// The first terminal pixel of the cells the picture touches that does not show the model's
// pixel under it, or around the picture is painted at all (the cells' black shows there);
// empty when all are right.
std::string first_difference(const SixelTerminal& terminal, const SixelLayout& layout,
                             const GraphicsScreen& screen) {
    const Box& p = layout.picture;
    const int left = layout.cells.x * layout.cell_width;
    const int top = layout.cells.y * layout.cell_height;
    for (int y = top; y < top + layout.cells.height * layout.cell_height; ++y) {
        for (int x = left; x < left + layout.cells.width * layout.cell_width; ++x) {
            const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            const int expected =
                inside ? screen.at((x - p.x) * 320 / p.width, (y - p.y) * 200 / p.height) : -1;
            if (terminal.at(x, y) != expected) {
                return "x " + std::to_string(x) + " y " + std::to_string(y) + ": " +
                       std::to_string(terminal.at(x, y)) + " for " + std::to_string(expected);
            }
        }
    }
    return {};
}

TEST(SixelLayout, KeepsTheLookAndWholeMultiplesAndLeavesTheBottomRowsClear) {
    struct Case {
        int columns, rows, pixel_width, pixel_height;
        Box picture;
    };
    // xterm's 80 x 24 at 6 x 13 pixels; a large window; one smaller than the model.
    for (const Case& c :
         {Case{80, 24, 480, 312, Box{0, 0, 0, 0}}, Case{160, 50, 1600, 1000, Box{0, 0, 0, 0}},
          Case{40, 12, 240, 156, Box{0, 0, 0, 0}}}) {
        const SixelLayout layout = sixel_layout(c.columns, c.rows, c.pixel_width, c.pixel_height);
        const Box& p = layout.picture;
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        EXPECT_NEAR(p.width * 3.0 / 4.0, p.height, 1.0);
        if (p.width >= 320) {
            EXPECT_EQ(p.width % 320, 0);
        }
        EXPECT_LE(p.y + p.height, (c.rows - 2) * layout.cell_height);
        EXPECT_LE(p.x + p.width, c.pixel_width);
    }
    const SixelLayout xterm = sixel_layout(80, 24, 480, 312);
    EXPECT_EQ(xterm.picture, (Box{79, 23, 320, 240})) << "22 rows of 13 pixels, centred";
}

TEST(SixelImage, DecodesToTheScreenScaledAndRepaintsOnlyChangedRows) {
    auto previous = std::make_unique<GraphicsScreen>();
    auto next = std::make_unique<GraphicsScreen>();
    std::mt19937 random(3);
    draw_random_lines(*next, random, 300);
    for (const SixelLayout& layout :
         {sixel_layout(80, 24, 640, 384), sixel_layout(100, 40, 1000, 800)}) {
        SixelTerminal terminal(layout.columns, layout.rows, layout.cell_width, layout.cell_height);
        terminal.run(sixel_changes(nullptr, *next, vga_palette(), layout));
        EXPECT_EQ(first_difference(terminal, layout, *next), "");
        EXPECT_LT(terminal.lowest_painted, (layout.rows - 1) * layout.cell_height);
        for (int index = 0; index < 256; ++index) {
            const Rgb told = terminal.registers[static_cast<std::size_t>(index)];
            const Rgb colour = vga_palette()[static_cast<std::size_t>(index)];
            if (told == Rgb{} && index != 0) continue; // not used
            EXPECT_NEAR(told.red * 2.55, colour.red, 1.3) << index;
            EXPECT_NEAR(told.green * 2.55, colour.green, 1.3) << index;
            EXPECT_NEAR(told.blue * 2.55, colour.blue, 1.3) << index;
        }

        *previous = *next;
        next->at(10, 100) = 200; // one pixel: one image of one cell
        const std::string bytes = sixel_changes(previous.get(), *next, vga_palette(), layout);
        terminal.images = 0;
        std::fill(terminal.pixels.begin(), terminal.pixels.end(), -1);
        terminal.run(bytes);
        EXPECT_EQ(terminal.images, 1);
        const int painted = static_cast<int>(std::count_if(
            terminal.pixels.begin(), terminal.pixels.end(), [](int p) { return p >= 0; }));
        EXPECT_LE(painted, layout.cell_width * layout.cell_height);
        EXPECT_EQ(sixel_changes(next.get(), *next, vga_palette(), layout), "");
        *next = *previous;
    }
}

// Steps of a few lines each, their changes replayed one over the other on the first picture,
// end as the last screen drawn whole; on cells of several shapes and at a size that is no
// whole multiple.
TEST(SixelImage, ChangesReplayedOverTheFirstPictureEqualTheLastScreen) {
    for (const SixelLayout& layout :
         {sixel_layout(120, 40, 960, 640), sixel_layout(100, 36, 600, 468),
          sixel_layout(80, 24, 300, 200), sixel_layout(97, 31, 1067, 899)}) {
        SCOPED_TRACE(std::to_string(layout.cell_width) + " x " +
                     std::to_string(layout.cell_height));
        auto previous = std::make_unique<GraphicsScreen>();
        auto next = std::make_unique<GraphicsScreen>();
        SixelTerminal terminal(layout.columns, layout.rows, layout.cell_width, layout.cell_height);
        terminal.run(sixel_changes(nullptr, *next, vga_palette(), layout));
        std::mt19937 random(4);
        for (int step = 0; step < 8; ++step) {
            draw_random_lines(*next, random, 3);
            terminal.run(sixel_changes(previous.get(), *next, vga_palette(), layout));
            *previous = *next;
        }
        EXPECT_EQ(first_difference(terminal, layout, *next), "");
    }
}

// A trail's change between two drawings: three lines drawn beside each other, three erased
// elsewhere, over a screen full of lines. Only their cells go, a small part of the picture.
TEST(SixelImage, AChangeCostsASmallPartOfTheWholePicture) {
    const SixelLayout layout = sixel_layout(100, 36, 600, 468);
    auto previous = std::make_unique<GraphicsScreen>();
    std::mt19937 random(5);
    draw_random_lines(*previous, random, 700);
    auto next = std::make_unique<GraphicsScreen>(*previous);
    for (int i = 0; i < 3; ++i) {
        pixels::draw_line(*next, 40 + i, 20, 140 + i, 90, static_cast<std::uint8_t>(77 + i));
        pixels::draw_line(*next, 300 - i, 110, 200 - i, 180, 0);
    }
    const std::size_t whole = sixel_changes(nullptr, *next, vga_palette(), layout).size();
    const std::size_t change = sixel_changes(previous.get(), *next, vga_palette(), layout).size();
    EXPECT_LT(change * 4, whole) << change << " bytes of " << whole;
}

// However large the window, the picture stays within six times the model's size, so that a
// whole picture costs a bounded time and number of bytes.
TEST(SixelLayout, AHugeWindowGetsABoundedPicture) {
    const SixelLayout layout = sixel_layout(80, 25, 8192, 8192);
    EXPECT_EQ(layout.picture.width, 6 * 320);
    EXPECT_EQ(layout.picture.height, 6 * 240);
    auto screen = std::make_unique<GraphicsScreen>();
    std::mt19937 random(6);
    draw_random_lines(*screen, random, 700);
    EXPECT_LT(sixel_changes(nullptr, *screen, vga_palette(), layout).size(), 2'000'000u);
}

} // namespace
