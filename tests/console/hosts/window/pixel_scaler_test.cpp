#include "console/hosts/window/pixel_scaler.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace console;

const PixelFormat xrgb8888{4, 16, 8, 0, 0, 0, 0, 0};
const PixelFormat rgb565{2, 11, 5, 0, 3, 2, 3, 0};
const PixelFormat argb8888{4, 16, 8, 0, 0, 0, 0, 0xff000000u};

std::uint32_t rgb_of(int index) {
    const Rgb& c = vga_palette()[index];
    return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// A window of 32-bit pixels, filled with a colour no palette entry has.
struct Window {
    static constexpr std::uint32_t untouched = 0x00123456;
    int width, height;
    std::vector<std::uint32_t> pixels;
    Window(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, untouched) {}
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
    int pitch() const { return width * 4; }
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

TEST(ScaleAxis, AWholeMultipleGivesEveryPixelTheSameWidth) {
    const AxisScale axis = scale_axis(320, 960);
    for (int p = 0; p < 960; ++p) {
        ASSERT_EQ(axis.source[p], p / 3);
        ASSERT_EQ(axis.share[p], full_share);
    }
    for (int x = 0; x <= 320; ++x) {
        ASSERT_EQ(axis.begin[x], 3 * x);
        ASSERT_EQ(axis.end[x], 3 * x);
    }
}

TEST(PixelScaler, ConvertsTheAreaIntoItsBoxAndNothingElse) {
    // A 4 x 2 picture, each pixel 2 x 2 in a box at (1, 1) of a 10 x 6 window.
    const std::uint8_t picture[] = {1, 2, 3, 4, 5, 6, 7, 15};
    PixelScaler scaler;
    scaler.lay_out(4, 2, {1, 1, 8, 4}, argb8888, vga_palette());
    EXPECT_EQ(scaler.window_box({1, 0, 3, 2}), (Box{3, 1, 4, 4}));
    Window window(10, 6);
    scaler.convert(picture, {1, 0, 3, 2}, window.bytes(), window.pitch());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            std::uint32_t want = Window::untouched;
            if (x >= 3 && x < 7 && y >= 1 && y < 5) {
                want = 0xff000000u | rgb_of(picture[((y - 1) / 2) * 4 + (x - 1) / 2]);
            }
            ASSERT_EQ(window.at(x, y), want) << x << "," << y;
        }
    }
}

TEST(PixelScaler, PacksEachChannelWhereTheFormatWantsIt) {
    const std::uint8_t picture[] = {4, 15, 0, 14};
    PixelScaler scaler;
    scaler.lay_out(4, 1, {0, 0, 4, 1}, rgb565, vga_palette());
    std::uint16_t line[4] = {};
    scaler.convert(picture, {0, 0, 4, 1}, reinterpret_cast<std::uint8_t*>(line), 8);
    EXPECT_EQ(line[0], (170 >> 3) << 11);                                   // red
    EXPECT_EQ(line[1], 0xffff);                                             // white
    EXPECT_EQ(line[2], 0);                                                  // black
    EXPECT_EQ(line[3], (0xff >> 3) << 11 | (0xff >> 2) << 5 | (0x55 >> 3)); // yellow
    scaler.lay_out(4, 1, {0, 0, 4, 1}, xrgb8888, vga_palette());
    std::uint32_t wide[4] = {};
    scaler.convert(picture, {0, 0, 4, 1}, reinterpret_cast<std::uint8_t*>(wide), 16);
    EXPECT_EQ(wide[3], rgb_of(14));
}

} // namespace
