#include "console/model/draw_line.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;
using console::GraphicsScreen;

Points lit(const GraphicsScreen& screen) {
    Points points;
    for (int y = 0; y < console::graphics_height; ++y) {
        for (int x = 0; x < console::graphics_width; ++x) {
            if (screen.at(x, y) != 0) points.insert({x, y});
        }
    }
    return points;
}

Points drawn(int x1, int y1, int x2, int y2) {
    GraphicsScreen screen;
    console::pixels::draw_line(screen, x1, y1, x2, y2, 5);
    return lit(screen);
}

TEST(DrawLine, GivesTheExpectedPixels) {
    struct Case {
        int x1, y1, x2, y2;
        Points want;
    };
    const Case cases[] = {
        {3, 4, 3, 4, {{3, 4}}},
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        // Reversed, in each octant: without a tie the same pixels.
        {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {0, 3, 3, 0, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {0, 5, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
        // A tie (the line exactly between two pixels) goes to the pixel nearer the end point,
        // so reversed end points differ there and an erase must keep the original order.
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        {1, 2, 0, 0, {{0, 0}, {0, 1}, {1, 2}}},
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawn(c.x1, c.y1, c.x2, c.y2), c.want)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(DrawLine, IsSolidAndHoldsBothEndPoints) {
    const int lines[][4] = {{1, 16, 320, 175}, {300, 20, 12, 170}, {5, 100, 319, 101}};
    for (const auto& l : lines) {
        const Points points = drawn(l[0], l[1], l[2], l[3]);
        const int length = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
        const bool clipped = l[0] > 319 || l[2] > 319;
        EXPECT_EQ(static_cast<int>(points.size()), length + (clipped ? 0 : 1));
        EXPECT_TRUE(points.count({l[0], l[1]}));
        if (!clipped) {
            EXPECT_TRUE(points.count({l[2], l[3]}));
        }
    }
}

TEST(DrawLine, ClipsEachPixelToTheScreen) {
    EXPECT_EQ(drawn(318, 5, 322, 5), (Points{{318, 5}, {319, 5}}));
    EXPECT_EQ(drawn(-2, 197, 2, 201), (Points{{0, 199}}));
    EXPECT_TRUE(drawn(320, 16, 320, 175).empty());
    EXPECT_TRUE(drawn(-5, -5, -1, -9).empty());
    // Clipping per pixel keeps the pattern of the whole line: a line starting off screen shows
    // exactly the pixels of the same line shifted fully on screen.
    Points shifted;
    for (const auto& [x, y] : drawn(0, 0, 300, 75)) {
        if (x >= 100) shifted.insert({x - 100, y});
    }
    EXPECT_EQ(drawn(-100, 0, 200, 75), shifted);
}

TEST(DrawLine, ErasingRemovesExactlyItsPixels) {
    GraphicsScreen screen;
    console::pixels::draw_line(screen, 40, 30, 250, 160, 7);
    const GraphicsScreen before = screen;
    console::pixels::draw_line(screen, 10, 150, 300, 20, 9); // crosses the first line
    console::pixels::draw_line(screen, 10, 150, 300, 20, 0);
    const Points erased = drawn(10, 150, 300, 20);
    for (int y = 0; y < console::graphics_height; ++y) {
        for (int x = 0; x < console::graphics_width; ++x) {
            const int want = erased.count({x, y}) ? 0 : before.at(x, y);
            ASSERT_EQ(screen.at(x, y), want) << x << "," << y;
        }
    }
}

} // namespace
