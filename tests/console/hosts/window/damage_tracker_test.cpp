#include "console/hosts/window/common/damage_tracker.h"
#include "console/model/draw_line.h"
#include "tests/support/box_printer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::Box;
using console::DamageTracker;

constexpr int width = 320, height = 200;

bool inside(const Box& area, int x, int y) {
    return x >= area.x && x < area.right() && y >= area.y && y < area.bottom();
}

bool covered(const std::vector<Box>& areas, int x, int y) {
    for (const Box& area : areas) {
        if (inside(area, x, y)) return true;
    }
    return false;
}

class Damage : public ::testing::Test {
  protected:
    void SetUp() override {
        tracker_.resize(width, height);
        tracker_.take(picture_.pixels.data());
    }
    // Takes the damage and checks it against what changed since `before`: every changed pixel
    // is in a run and in an area, and every run is in an area.
    void take_and_check(const console::GraphicsScreen& before) {
        tracker_.take(picture_.pixels.data());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (picture_.at(x, y) == before.at(x, y)) continue;
                ASSERT_TRUE(covered(tracker_.runs(), x, y)) << x << "," << y;
                ASSERT_TRUE(covered(tracker_.areas(), x, y)) << x << "," << y;
            }
        }
        for (const Box& run : tracker_.runs()) {
            EXPECT_EQ(run.height, 1);
            EXPECT_TRUE(covered(tracker_.areas(), run.x, run.y));
            EXPECT_TRUE(covered(tracker_.areas(), run.right() - 1, run.y));
        }
    }

    DamageTracker tracker_;
    console::GraphicsScreen picture_;
};

TEST_F(Damage, AllDirtyAfterAResizeAndCleanOnceTaken) {
    const Box whole{0, 0, width, height};
    tracker_.resize(width, height);
    EXPECT_TRUE(tracker_.all_dirty());
    tracker_.take(picture_.pixels.data());
    EXPECT_EQ(tracker_.runs(), std::vector<Box>{whole});
    EXPECT_EQ(tracker_.areas(), std::vector<Box>{whole});
    EXPECT_FALSE(tracker_.all_dirty());
    tracker_.take(picture_.pixels.data());
    EXPECT_TRUE(tracker_.runs().empty());
    EXPECT_TRUE(tracker_.areas().empty());
}

TEST_F(Damage, RunsHoldExactlyTheChangesOfAFewPixels) {
    picture_.at(0, 0) = 1;
    picture_.at(319, 0) = 2;
    picture_.at(100, 50) = 3;
    picture_.at(105, 50) = 3; // within the gap: one run with the pixel before it
    picture_.at(203, 100) = 5;
    picture_.at(211, 100) = 5; // the widest gap still joined
    picture_.at(250, 101) = 6;
    picture_.at(259, 101) = 6; // one wider: two runs
    picture_.at(319, 199) = 4;
    tracker_.take(picture_.pixels.data());
    const std::vector<Box> want{{0, 0, 1, 1},     {319, 0, 1, 1},   {100, 50, 6, 1},
                                {203, 100, 9, 1}, {250, 101, 1, 1}, {259, 101, 1, 1},
                                {319, 199, 1, 1}};
    EXPECT_EQ(tracker_.runs(), want);
    // Drawn back to what was taken, the same pixels are dirty again.
    picture_.at(105, 50) = 0;
    tracker_.take(picture_.pixels.data());
    EXPECT_EQ(tracker_.runs(), (std::vector<Box>{{105, 50, 1, 1}}));
}

TEST_F(Damage, TrailLinesGiveFewAreasCoveringEveryChange) {
    struct Line {
        int x1, y1, x2, y2, colour;
    };
    const Line lines[] = {{1, 16, 320, 175, 40}, {5, 170, 300, 20, 9}, {160, 16, 161, 175, 250},
                          {1, 16, 320, 175, 0},  {0, 0, 319, 0, 14},   {30, 30, 32, 31, 3}};
    for (const Line& line : lines) {
        const console::GraphicsScreen before = picture_;
        console::pixels::draw_line(picture_, line.x1, line.y1, line.x2, line.y2,
                                   static_cast<std::uint8_t>(line.colour));
        take_and_check(before);
        // A long line changes a pixel or two on each of up to 160 rows; its areas join them.
        EXPECT_LE(tracker_.areas().size(), 40u);
    }
}

// 660 lone pixels: one box over them all costs less than 660 rectangles where a rectangle costs
// as much as 100 picture pixels (a small window), and more where it costs 10 (a large one).
TEST_F(Damage, ScatteredChangesBecomeOneBoxWhereThatCostsLess) {
    const console::GraphicsScreen before = picture_;
    for (int y = 10; y < 190; y += 3) {
        for (int x = 5; x < 315; x += 30)
            picture_.at(x + y % 7, y) = 5;
    }
    tracker_.set_rectangle_cost(1000, 10);
    take_and_check(before);
    EXPECT_EQ(tracker_.areas(), (std::vector<Box>{{5, 10, 307, 178}}));

    tracker_.resize(320, 200);
    tracker_.take(before.pixels.data());
    tracker_.set_rectangle_cost(1000, 100);
    take_and_check(before);
    EXPECT_EQ(tracker_.areas().size(), 660u);
}

} // namespace
