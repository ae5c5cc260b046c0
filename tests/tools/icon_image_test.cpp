#include "tools/icon_image.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using tools::Image;

// Each pixel as a letter: '.' transparent, and the VGA text colours of the board: 'b' blue,
// 'g' green, 'y' yellow; '+' anything else.
std::string letters(const Image& image) {
    std::string text = "\n";
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(y * image.width + x) * 4];
            const auto rgb = std::array<int, 3>{p[0], p[1], p[2]};
            text += p[3] == 0                                     ? '.'
                    : rgb == std::array<int, 3>{0x00, 0x00, 0xaa} ? 'b'
                    : rgb == std::array<int, 3>{0x00, 0xaa, 0x00} ? 'g'
                    : rgb == std::array<int, 3>{0xff, 0xff, 0x55} ? 'y'
                                                                  : '+';
        }
        text += '\n';
    }
    return text;
}

TEST(ZarnlineIcon, ATileWithTheInitialAndTheTrailAtEverySize) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const Image icon = tools::zarnline_icon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        auto pixel = [&icon, size](int x, int y) { return &icon.rgba[(y * size + x) * 4]; };
        // The margin, then rounded corners, opaque everywhere else.
        const int margin = tools::icon_margin(size);
        EXPECT_EQ(pixel(margin, margin)[3], 0) << size;
        EXPECT_EQ(pixel(size - 1 - margin, size - 1 - margin)[3], 0) << size;
        EXPECT_EQ(pixel(size / 2, margin)[3], 255) << size;
        EXPECT_EQ(pixel(margin, size / 2)[3], 255) << size;
        EXPECT_EQ(pixel(size / 2, margin - 1)[3], 0) << size;
        EXPECT_EQ(pixel(margin - 1, size / 2)[3], 0) << size;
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
        EXPECT_GT(white, size * size / 12) << size;
        EXPECT_LT(white, size * size / 3) << size;
        EXPECT_GE(hues.size(), 4u) << size;
    }
}

TEST(IconMargin, ASixteenthOfTheSizeAndAtLeastOnePixel) {
    for (const auto& [size, margin] : {std::pair{16, 1}, {24, 1}, {32, 2}, {48, 3}, {256, 16}})
        EXPECT_EQ(tools::icon_margin(size), margin) << size;
}

TEST(PairdealIcon, TwoCardsOfTheSamePictureInSharpBlocks) {
    // At 16 pixels each block is one pixel, its cell two tall: two frames side by side.
    EXPECT_EQ(letters(tools::pairdeal_icon(16)), R"(
................
..bbbbbbbbbbbb..
.bbbbbbbbbbbbbb.
.bbbbbbbbbbbbbb.
.byyyyybbyyyyyb.
.byyyyybbyyyyyb.
.bygggybbygggyb.
.bygggybbygggyb.
.bygggybbygggyb.
.bygggybbygggyb.
.byyyyybbyyyyyb.
.byyyyybbyyyyyb.
.bbbbbbbbbbbbbb.
.bbbbbbbbbbbbbb.
..bbbbbbbbbbbb..
................
)");
    for (const int size : {24, 32, 48, 64, 128, 256}) {
        const std::string picture = letters(tools::pairdeal_icon(size));
        // Only the three colours, with no mixed pixel, and both cards as large.
        EXPECT_EQ(picture.find('+'), std::string::npos) << size;
        const std::string row = picture.substr(static_cast<std::size_t>(size / 2 * (size + 1)) + 1,
                                               static_cast<std::size_t>(size));
        const auto first = static_cast<int>(row.find('y')), last = static_cast<int>(row.rfind('y'));
        ASSERT_GE(first, 0) << size;
        const int before = first - static_cast<int>(row.find('b'));
        const int after = static_cast<int>(row.rfind('b')) - last;
        EXPECT_LE(std::abs(before - after), 1) << row;
    }
}

} // namespace
