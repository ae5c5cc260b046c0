#include "console/hosts/window/common/fps_overlay.h"
#include "console/model/glyph_painting.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::FrameRateMeter;
using namespace std::chrono_literals;

const FrameRateMeter::Clock::time_point start{};

TEST(FrameRateMeter, FramesAndCpuShareOverEachSecond) {
    FrameRateMeter meter;
    EXPECT_FALSE(meter.frame_shown(start, 5s)); // the first frame starts the count
    // 100 frames in the first second, 12 ms of CPU: renewed at the second, not before.
    for (int frame = 1; frame < 100; ++frame)
        EXPECT_FALSE(meter.frame_shown(start + frame * 10ms, 5s + frame * 120us)) << frame;
    EXPECT_TRUE(meter.frame_shown(start + 1000ms, 5s + 12ms));
    EXPECT_DOUBLE_EQ(meter.frames_per_second(), 100.0);
    EXPECT_DOUBLE_EQ(meter.load_percent(), 1.2);
    // A stall: one frame in 2.5 s, busy the whole time, and the figures say so at once.
    EXPECT_TRUE(meter.frame_shown(start + 3500ms, 5s + 12ms + 2500ms));
    EXPECT_DOUBLE_EQ(meter.frames_per_second(), 0.4);
    EXPECT_DOUBLE_EQ(meter.load_percent(), 100.0);
}

TEST(FrameRateMeter, LinesAsScreenSaverProgramsShowThem) {
    EXPECT_EQ(console::frame_rate_lines(59.96, 1.234),
              (console::OverlayLines{"FPS: 60.0", "Load: 1.2%"}));
    EXPECT_EQ(console::frame_rate_lines(0, 0), (console::OverlayLines{"FPS: 0.0", "Load: 0.0%"}));
}

constexpr int width = 320, height = 200;
constexpr std::uint8_t background = 5;

// The block's cells: two rows of eleven glyphs, 4 pixels from the left edge, in the last two
// text rows.
bool in_block(int x, int y) {
    return x >= 4 && x < 4 + 11 * 8 && y >= 184;
}

bool cell_is(const std::uint8_t* picture, int left, int top, char code) {
    std::vector<std::uint8_t> glyph(64);
    console::paint_glyph(glyph.data(), 8, static_cast<std::uint8_t>(code), 15, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (picture[(top + y) * width + left + x] != glyph[y * 8 + x]) return false;
        }
    }
    return true;
}

TEST(FpsOverlay, PaintsACopyInTheLowerLeftCornerAndLeavesTheSourceAlone) {
    const std::vector<std::uint8_t> source(width * height, background);
    const std::vector<std::uint8_t> before = source;
    console::FpsOverlay overlay;
    overlay.over(source.data(), width, height, start, 0s);
    const std::uint8_t* shown = overlay.over(source.data(), width, height, start + 1s, 250ms);
    EXPECT_EQ(source, before);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t pixel = shown[y * width + x];
            if (in_block(x, y)) {
                ASSERT_TRUE(pixel == 0 || pixel == 15) << x << "," << y;
            } else {
                ASSERT_EQ(pixel, background) << x << "," << y;
            }
        }
    }
    // "FPS: 1.0" over "Load: 25.0%", the shorter line padded with blanks.
    EXPECT_TRUE(cell_is(shown, 4, 184, 'F'));
    EXPECT_TRUE(cell_is(shown, 4 + 5 * 8, 184, '1'));
    EXPECT_TRUE(cell_is(shown, 4 + 10 * 8, 184, ' '));
    EXPECT_TRUE(cell_is(shown, 4, 192, 'L'));
    EXPECT_TRUE(cell_is(shown, 4 + 10 * 8, 192, '%'));
}

TEST(FpsOverlay, PaintsWhatFitsOfASmallPicture) {
    // Too low for two rows: nothing. Narrow: the cells that fit.
    std::vector<std::uint8_t> low(40 * 15, background);
    console::paint_corner_text(low, 40, 15, {"FPS: 60.0", "Load: 1.2%"});
    EXPECT_EQ(low, std::vector<std::uint8_t>(40 * 15, background));
    std::vector<std::uint8_t> narrow(21 * 40, background);
    console::paint_corner_text(narrow, 21, 40, {"FPS: 60.0", "Load: 1.2%"});
    EXPECT_NE(narrow[24 * 21 + 4], background);
    EXPECT_EQ(narrow[24 * 21 + 20], background); // the third cell would cross the edge
}

} // namespace
