#include "tools/icon_image.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using tools::Image;

Image filled(int width, int height, std::uint8_t red, std::uint8_t green) {
    Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {red, green, 0, 255});
    return image;
}

// Each pixel as a letter: '.' transparent, 'r' or 'g' where that colour is full, '+' a mix.
std::string letters(const Image& image) {
    std::string text = "\n";
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(y * image.width + x) * 4];
            text += p[3] == 0 ? '.' : p[0] == 255 ? 'r' : p[1] == 255 ? 'g' : '+';
        }
        text += '\n';
    }
    return text;
}

TEST(FitInSquare, KeepsTheAspectCentredWithTransparencyAround) {
    EXPECT_EQ(letters(tools::fit_in_square(filled(320, 200, 255, 0), 4.0 / 3.0, 8)), R"(
........
rrrrrrrr
rrrrrrrr
rrrrrrrr
rrrrrrrr
rrrrrrrr
rrrrrrrr
........
)");
    // A picture taller than wide stands in the middle.
    EXPECT_EQ(letters(tools::fit_in_square(filled(10, 10, 255, 0), 0.5, 4)), R"(
.rr.
.rr.
.rr.
.rr.
)");
}

TEST(FitInSquare, ShrinksByAveragingAndEnlargesBySampling) {
    // Left half red, right half green, in a picture of odd width.
    Image halves = filled(6, 2, 255, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 3; x < 6; ++x)
            halves.rgba[(y * 6 + x) * 4] = 0, halves.rgba[(y * 6 + x) * 4 + 1] = 255;
    EXPECT_EQ(letters(tools::fit_in_square(halves, 1.0, 3)), R"(
r+g
r+g
r+g
)");
    EXPECT_EQ(letters(tools::fit_in_square(halves, 1.0, 6)), R"(
rrrggg
rrrggg
rrrggg
rrrggg
rrrggg
rrrggg
)");
}

} // namespace

namespace {

TEST(ZarnlineIcon, ATileWithTheInitialAndTheTrailAtEverySize) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const Image icon = tools::zarnline_icon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        auto pixel = [&icon, size](int x, int y) { return &icon.rgba[(y * size + x) * 4]; };
        // Rounded corners, opaque everywhere else.
        EXPECT_EQ(pixel(0, 0)[3], 0) << size;
        EXPECT_EQ(pixel(size - 1, size - 1)[3], 0) << size;
        EXPECT_EQ(pixel(size / 2, 0)[3], 255) << size;
        EXPECT_EQ(pixel(0, size / 2)[3], 255) << size;
        int white = 0;
        std::set<std::array<std::uint8_t, 3>> hues;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = pixel(x, y);
                if (p[3] == 0) continue;
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                    ++white;
                } else if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
                    hues.insert({p[0], p[1], p[2]});
                }
            }
        }
        // The initial covers about a sixth of the tile; the trail shows four hues or more.
        EXPECT_GT(white, size * size / 10) << size;
        EXPECT_LT(white, size * size / 3) << size;
        EXPECT_GE(hues.size(), 4u) << size;
    }
}

} // namespace
