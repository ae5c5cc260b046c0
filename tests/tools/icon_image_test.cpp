#include "tools/icon_image.h"

#include <gtest/gtest.h>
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
