/*
 * Checks the arithmetic that stretches a picture of palette indices over a window, first along one
 * axis and then for whole pictures. For a window pixel, scale_axis gives the picture pixel it
 * starts in and that pixel's share of it; the rest belongs to the next picture pixel. A
 * PixelScaler has to be laid out with picture size, target box, pixel format and palette before
 * convert writes an area into the caller's buffer. The expected values are exact colours, worked
 * out from the palette and from where the picture's edges fall.
 */
#include "console/hosts/window/common/pixel_scaler.h"
#include "tests/support/box_printer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// Last: Xlib's macros (None, Bool) would clash with the test library's names.

namespace {

using namespace console;

// The fields are bytes a pixel, the left shifts of red, green and blue, the low bits dropped from
// each of them, and the bits set in every pixel. In rgb565, red loses 3 bits and moves up 11.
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
    // The scaler writes bytes whatever the format, so the pitch counts bytes too: 40 for a window
    // 10 pixels wide.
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
    // There is an entry for each edge, so 321 for 320 pixels; the last one closes the final pixel.
    for (int x = 0; x <= 320; ++x) {
        ASSERT_EQ(axis.begin[x], 3 * x);
        ASSERT_EQ(axis.end[x], 3 * x);
    }
}

// However the scale falls, every picture pixel covers the same stretch of window, and only
// the window pixels its edges cross are mixed.
TEST(ScaleAxis, EveryPicturePixelCoversTheSameStretch) {
    struct Case {
        int source, window;
    };
    // At 200 over 720 a picture pixel covers 3.6 window pixels. Edge 1 falls at 3.6, so window
    // pixel 3 is 0.6 of picture pixel 0 and 0.4 of pixel 1; edge 5 falls at 18 exactly and mixes
    // nothing.
    for (const Case c : {Case{200, 720}, Case{200, 960}, Case{200, 1200}, Case{320, 800},
                         Case{640, 960}, Case{320, 321}}) {
        const AxisScale axis = scale_axis(c.source, c.window);
        std::vector<double> covered(c.source, 0.0);
        int mixed = 0;
        for (int p = 0; p < c.window; ++p) {
            const int x = axis.source[p];
            covered[x] += axis.share[p] / double(full_share);
            if (axis.share[p] == full_share) continue;
            ++mixed;
            // The last picture pixel has no neighbour to mix with, and covered[x + 1] below would
            // lie outside the vector.
            ASSERT_LT(x + 1, c.source);
            covered[x + 1] += 1.0 - axis.share[p] / double(full_share);
        }
        const double stretch = double(c.window) / c.source;
        for (int x = 0; x < c.source; ++x) {
            // A picture pixel has at most two mixed window pixels, one at either end, so the
            // tolerance allows one unit of share for the rounding of each.
            ASSERT_NEAR(covered[x], stretch, 2.0 / full_share) << c.source << " over " << c.window;
            ASSERT_LE(axis.begin[x], axis.end[x]);
            // begin and end enclose the exact edge; on a fractional edge such as 3.6 they cannot
            // both equal it.
            ASSERT_GE(stretch * x, axis.begin[x]);
            ASSERT_LE(stretch * x, axis.end[x]);
        }
        int crossed = 0; // edges inside a window pixel
        for (int x = 1; x < c.source; ++x)
            crossed += (long{x} * c.window) % c.source != 0;
        EXPECT_EQ(mixed, crossed) << c.source << " over " << c.window;
    }
}

// Shrinking drops picture pixels instead of averaging them: at 320 over 100, window pixel 1 shows
// picture pixel 3, and pixels 1 and 2 appear nowhere.
TEST(ScaleAxis, BelowOneWindowPixelEachShowsThePixelItStartsIn) {
    const AxisScale axis = scale_axis(320, 100);
    for (int p = 0; p < 100; ++p) {
        ASSERT_EQ(axis.source[p], p * 320 / 100);
        ASSERT_EQ(axis.share[p], full_share);
    }
}

TEST(PixelScaler, MixesOnlyWhereAnEdgeCrossesAWindowPixel) {
    // White and black, white and black, at 1.5 window pixels a picture pixel both ways.
    const std::uint8_t picture[] = {15, 0, 0, 15};
    PixelScaler scaler;
    scaler.lay_out(2, 2, {0, 0, 3, 3}, xrgb8888, vga_palette());
    Window window(3, 3);
    scaler.convert(picture, {0, 0, 2, 2}, window.bytes(), window.pitch());
    // The edge at 1.5 halves the middle column and the middle row. Half of 255 is 127.5, which
    // rounds up to 0x80; the centre takes a quarter from each of the four pixels, two of them
    // white, and comes to the same grey.
    const std::uint32_t white = 0xffffff, half = 0x808080, black = 0;
    const std::uint32_t want[3][3] = {
        {white, half, black}, {half, half, half}, {black, half, white}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(window.at(x, y), want[y][x]) << x << "," << y;
    }
    // A window with a palette of its own cannot mix: the nearer picture pixel shows.
    std::array<std::uint32_t, 256> indexed{};
    // Each entry maps to itself, so the output bytes can be read as palette indices.
    for (std::size_t i = 0; i < indexed.size(); ++i)
        indexed[i] = static_cast<std::uint32_t>(i);
    const std::uint8_t row[] = {15, 0, 15};
    scaler.lay_out(3, 1, {0, 0, 4, 1}, PixelFormat{1, 0, 0, 0, 0, 0, 0, 0}, vga_palette(),
                   &indexed);
    std::uint8_t line[4] = {};
    scaler.convert(row, {0, 0, 3, 1}, line, 4);
    // Three pixels over four put the edges at 1.33 and 2.67. Window pixel 1 is two thirds picture
    // pixel 1, and so is window pixel 2, so both show its 0.
    EXPECT_EQ(std::vector<std::uint8_t>(line, line + 4), (std::vector<std::uint8_t>{15, 0, 0, 15}));
}

TEST(PixelScaler, ConvertsTheAreaIntoItsBoxAndNothingElse) {
    // A 4 x 2 picture, each pixel 2 x 2 in a box at (1, 1) of a 10 x 6 window.
    const std::uint8_t picture[] = {1, 2, 3, 4, 5, 6, 7, 15};
    PixelScaler scaler;
    scaler.lay_out(4, 2, {1, 1, 8, 4}, argb8888, vga_palette());
    // Picture column 1 starts two window pixels into the box, at 1 + 2 = 3, and the 2 x 2 area
    // becomes 4 x 4.
    EXPECT_EQ(scaler.window_box({1, 0, 2, 2}), (Box{3, 1, 4, 4}));
    Window window(10, 6);
    scaler.convert(picture, {1, 0, 2, 2}, window.bytes(), window.pitch());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            std::uint32_t want = Window::untouched;
            if (x >= 3 && x < 7 && y >= 1 && y < 5) {
                // convert is given the whole picture and finds the area in it by itself. Window
                // pixel (6, 4) maps to row 1, column 2, which is index 6 and colour 7.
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
    // 255, 255, 85 becomes 31, 63 and 10, packed as 0xffea.
    EXPECT_EQ(line[3], (0xff >> 3) << 11 | (0xff >> 2) << 5 | (0x55 >> 3)); // yellow
    scaler.lay_out(4, 1, {0, 0, 4, 1}, xrgb8888, vga_palette());
    std::uint32_t wide[4] = {};
    scaler.convert(picture, {0, 0, 4, 1}, reinterpret_cast<std::uint8_t*>(wide), 16);
    EXPECT_EQ(wide[3], rgb_of(14));
}

// Each true-colour layout a server offers, from its masks as X gives them: white is every
// mask bit set, and VGA red (170, 0, 0) is red's top bits alone, however many there are.
TEST(PixelScaler, EveryTrueColourDepthGetsWhiteAndRedRight) {
    struct Case {
        const char* name;
        int bits_per_pixel;
        unsigned long red, green, blue;
        std::uint32_t red_170;
    };
    // Ten-bit channels repeat the top bits at the bottom: 170 becomes 680 | 2 = 682. A bare shift
    // would turn 255 into 1020 and leave white short of the full mask, 1023.
    const Case cases[] = {
        {"15", 16, 0x7c00, 0x03e0, 0x001f, (170u >> 3) << 10},
        {"16", 16, 0xf800, 0x07e0, 0x001f, (170u >> 3) << 11},
        {"24", 32, 0xff0000, 0x00ff00, 0x0000ff, 170u << 16},
        {"30", 32, 0x3ff00000, 0x000ffc00, 0x000003ff, (170u << 2 | 170u >> 6) << 20},
        {"30 bgr", 32, 0x000003ff, 0x000ffc00, 0x3ff00000, 170u << 2 | 170u >> 6},
    };
    const std::uint8_t picture[] = {15, 4};
    for (const Case& c : cases) {
        PixelScaler scaler;
        scaler.lay_out(2, 1, {0, 0, 2, 1},
                       format_of_masks(c.bits_per_pixel, c.red, c.green, c.blue), vga_palette());
        std::uint8_t line[8] = {};
        scaler.convert(picture, {0, 0, 2, 1}, line, sizeof line);
        const int bytes = c.bits_per_pixel / 8;
        const auto pixel = [&](int x) {
            std::uint32_t value = 0;
            // The value starts at zero because a 16-bit pixel fills only two of its four bytes.
            std::memcpy(&value, line + x * bytes, static_cast<std::size_t>(bytes));
            return value;
        };
        EXPECT_EQ(pixel(0), c.red | c.green | c.blue) << c.name << " white";
        EXPECT_EQ(pixel(1), c.red_170) << c.name << " red";
    }
}

} // namespace
