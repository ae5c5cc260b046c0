/*
 * Runs zarnline's animation against a headless host and checks the numbers, colours and pixels it
 * leaves. The program keeps its state in namespace variables, which outlive a run, so each test
 * sets what it needs by hand or through `start_up` and may read results after `run_program`
 * returns. Scripted fractions replace chance and are used up in order, so the count taken shows
 * which steps drew one. The later tests run whole frames and compare the screen with an
 * independent replay.
 */
#include "console/model/draw_line.h"
#include "console/model/glyph_painting.h"
#include "console/system/random_source.h"
#include "tests/support/run_program.h"
#include "zarnline/banner.h"
#include "zarnline/trail.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using test_support::run_program;
namespace z = zarnline;

// Twelve fractions for start-up: line colour, banner colour, slogan colour, slogan number,
// x1, x2, y1, y2, then the four steps.
std::vector<float> start_up_fractions(float x1, float x2, float y1, float y2, float steps) {
    // The line colour comes out as int(0.5 * 255) + 1 = 128. All four steps share one fraction, so
    // 0 makes every end point stand still.
    return {0.5f, 0.0f, 0.0f, 0.0f, x1, x2, y1, y2, steps, steps, steps, steps};
}

// Whether text cell (row, column) of the graphics screen shows `code` in `colour`.
bool cell_shows(const console::GraphicsScreen& screen, int row, int column, char code, int colour) {
    std::array<std::uint8_t, 64> expected;
    // Paints the wanted glyph into an 8 by 8 block on background 0. The block starts
    // uninitialised, so the comparison relies on all 64 pixels being written, background included.
    console::paint_glyph(expected.data(), 8, static_cast<std::uint8_t>(code),
                         static_cast<std::uint8_t>(colour), 0);
    // Rows and columns count from 1, pixels from 0: cell (23, 15) starts at x = 14 * 8 = 112, y =
    // 22 * 8 = 176.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (screen.at((column - 1) * 8 + x, (row - 1) * 8 + y) != expected[y * 8 + x])
                return false;
        }
    }
    return true;
}

TEST(Banner, SlogansAreAllThirtySixCharacters) {
    z::fill_slogans();
    EXPECT_EQ(z::banner_line(), "The Zarn Board System  (555) 014-2739");
    // One longer than a slogan: printed from column 2, it ends in column 38, which the start-up
    // test looks at.
    EXPECT_EQ(z::banner_line().size(), 37u);
    // Entries count from 1. The blanks are part of the length: slogan 8 is 9 blanks, 16 characters
    // and 11 blanks.
    for (int entry = 1; entry <= 8; ++entry)
        EXPECT_EQ(z::slogans[entry].size(), 36u) << entry;
    EXPECT_EQ(z::slogans[1], "         sysop@example.org          ");
    EXPECT_EQ(z::slogans[7], "          (555) 014-2739            ");
    EXPECT_EQ(z::slogans[8], "         4 hi speed lines           ");
}

TEST(StartUp, TakesItsValuesFromTheFractionsInOrder) {
    console::HeadlessHost host;
    // line colour, banner colour 15, slogan colour 3, slogan 6, then the ends and steps.
    host.script_fractions(
        {0.0f, 0.99f, 0.15f, 0.7f, 0.0f, 0.999f, 0.5f, 0.1f, 0.0f, 0.35f, 0.5f, 0.999f});
    run_program(host, [] { z::start_up(); });
    EXPECT_EQ(z::line_colour, 1);
    // The expected ends fit int(f * 320) + 1 for x, so 0.999 gives 320, and int(f * 175) + 1 for
    // y, so 0.1 gives 17 + 1 = 18.
    EXPECT_EQ(z::x1, 1);
    EXPECT_EQ(z::x2, 320);
    EXPECT_EQ(z::y1, 88);
    EXPECT_EQ(z::y2, 18);
    // Steps fit int(f * 10), from 0 to 9: 0.35 gives 3.
    EXPECT_EQ(z::dx1, 0);
    EXPECT_EQ(z::dx2, 3);
    EXPECT_EQ(z::dy1, 5);
    EXPECT_EQ(z::dy2, 9);
    EXPECT_EQ(z::colour_mode, 0);
    EXPECT_EQ(z::frame_count, 0);
    // The first and last slots of the history must be blank again, whatever an earlier run left
    // there.
    EXPECT_EQ(z::trail_history(1), z::TrailLine{});
    EXPECT_EQ(z::trail_history(750), z::TrailLine{});
    EXPECT_EQ(host.fractions_taken(), 12);
    const auto& pixels = console::screen().graphics;
    EXPECT_TRUE(cell_shows(pixels, 1, 2, 'T', 15));
    EXPECT_TRUE(cell_shows(pixels, 1, 38, '9', 15));
    EXPECT_TRUE(cell_shows(pixels, 23, 15, 'G', 3)); // slogan 6, "Gabblenox", 13 blanks in
    EXPECT_TRUE(cell_shows(pixels, 1, 1, ' ', 15));
}

TEST(StartUp, SeedsTheRandomSourceWithTheNegatedTimeOfDay) {
    console::HeadlessHost host;
    host.set_time_of_day(3723.456);
    run_program(host, [] { z::start_up(); });
    // The time is cut, not rounded, to hundredths: 3723.456 becomes 3723.45. It is a float before
    // it is widened and negated, and a double literal here would give another seed.
    console::RandomSource expected(-static_cast<double>(3723.45f));
    EXPECT_EQ(z::line_colour, static_cast<int>(expected.next_fraction() * 255.0) + 1);
}

struct BounceCase {
    std::int16_t x1, x2, y1, y2;
    // One fraction for each test that fires, empty if none does. The mode is int(f * 3) + 1, so
    // 0.0, 0.5 and 0.9 give 1, 2 and 3.
    std::vector<float> mode_fractions;
    std::int16_t want_x1, want_x2, want_y1, want_y2;
    std::int16_t want_dx1, want_dx2, want_dy1, want_dy2;
    std::int16_t want_mode;
};

// The edges are not alike: x fires at 320 and y at 175 themselves, but at the low end only below 1
// and below 16. An end that fires is put on the edge and its step changes sign; the other steps
// keep theirs.
TEST(Bounce, TheEightTestsInTheirOrder) {
    const BounceCase cases[] = {
        {320, 5, 100, 100, {0.0f}, 320, 5, 100, 100, -3, 4, 5, 6, 1},
        {327, 5, 100, 100, {0.5f}, 320, 5, 100, 100, -3, 4, 5, 6, 2},
        {0, 5, 100, 100, {0.9f}, 1, 5, 100, 100, -3, 4, 5, 6, 3},
        {-8, 5, 100, 100, {0.0f}, 1, 5, 100, 100, -3, 4, 5, 6, 1},
        {5, 329, 100, 100, {0.0f}, 5, 320, 100, 100, 3, -4, 5, 6, 1},
        {5, -1, 100, 100, {0.0f}, 5, 1, 100, 100, 3, -4, 5, 6, 1},
        {5, 5, 175, 100, {0.0f}, 5, 5, 175, 100, 3, 4, -5, 6, 1},
        {5, 5, 15, 100, {0.0f}, 5, 5, 16, 100, 3, 4, -5, 6, 1},
        {5, 5, 100, 183, {0.0f}, 5, 5, 100, 175, 3, 4, 5, -6, 1},
        {5, 5, 100, 7, {0.0f}, 5, 5, 100, 16, 3, 4, 5, -6, 1},
        // In band: nothing fires and the mode holds.
        {1, 319, 16, 174, {}, 1, 319, 16, 174, 3, 4, 5, 6, 0},
        // Several fire: each draws a mode and the last one stands.
        {330, 5, 100, 0, {0.0f, 0.9f}, 320, 5, 100, 16, -3, 4, 5, -6, 3},
    };
    for (const BounceCase& c : cases) {
        console::HeadlessHost host;
        host.script_fractions(c.mode_fractions);
        run_program(host, [&c] {
            // Set by hand rather than by `start_up`, so the fractions counted below are those of
            // the bounces alone.
            z::x1 = c.x1, z::x2 = c.x2, z::y1 = c.y1, z::y2 = c.y2;
            z::dx1 = 3, z::dx2 = 4, z::dy1 = 5, z::dy2 = 6;
            z::colour_mode = 0;
            z::apply_bounces();
        });
        const auto where = testing::Message()
                           << "case " << c.x1 << "," << c.x2 << "," << c.y1 << "," << c.y2;
        EXPECT_EQ((std::vector<int>{z::x1, z::x2, z::y1, z::y2}),
                  (std::vector<int>{c.want_x1, c.want_x2, c.want_y1, c.want_y2}))
            << where;
        EXPECT_EQ((std::vector<int>{z::dx1, z::dx2, z::dy1, z::dy2}),
                  (std::vector<int>{c.want_dx1, c.want_dx2, c.want_dy1, c.want_dy2}))
            << where;
        EXPECT_EQ(z::colour_mode, c.want_mode) << where;
        EXPECT_EQ(host.fractions_taken(), static_cast<long>(c.mode_fractions.size())) << where;
    }
}

// Colours 1 and 255 can come from start-up but lie outside the cycle: the first step in mode 1 or
// 2 leaves them for good. Modes 0 and 3 hold the colour as it is.
TEST(ColourStep, RunsThrough2To254InEitherDirection) {
    struct Case {
        std::int16_t mode, colour, want;
    };
    const Case cases[] = {{1, 1, 2},     {1, 2, 3},     {1, 253, 254}, {1, 254, 2},
                          {1, 255, 2},   {2, 1, 254},   {2, 2, 254},   {2, 3, 2},
                          {2, 254, 253}, {2, 255, 254}, {0, 255, 255}, {3, 1, 1}};
    for (const Case& c : cases) {
        z::colour_mode = c.mode;
        z::line_colour = c.colour;
        z::step_colour();
        EXPECT_EQ(z::line_colour, c.want) << "mode " << c.mode << " colour " << c.colour;
    }
}

TEST(Refresh, EveryThousandthFrameReprintsAndDrawsSmallSteps) {
    console::HeadlessHost host;
    // Steps of 0 keep every end point still, so no bounce draws a fraction before the refresh.
    host.script_fractions(start_up_fractions(0.3f, 0.6f, 0.5f, 0.5f, 0.0f));
    // Queued behind the first twelve. Refresh steps fit int(f * 5), so they stay within 0 to 4:
    // 0.6 gives 3, where start-up would give 6.
    host.script_fractions({0.99f, 0.0f, 0.0f, // banner colour 15, slogan colour 1, slogan 1
                           0.0f, 0.2f, 0.6f, 0.999f}); // steps 0, 1, 3, 4
    long fractions_before_refresh = 0;
    run_program(host, [&] {
        z::start_up();
        for (int frame = 1; frame < 1000; ++frame)
            z::run_frame();
        // Read inside the run, since the next frame takes seven more.
        fractions_before_refresh = host.fractions_taken();
        EXPECT_EQ(z::frame_count, 999);
        z::run_frame();
    });
    EXPECT_EQ(fractions_before_refresh, 12);
    EXPECT_EQ(z::frame_count, 0);
    EXPECT_EQ((std::vector<int>{z::dx1, z::dx2, z::dy1, z::dy2}), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(host.fractions_taken(), 19);
}

TEST(Trail, AfterThousandsOfFramesTheScreenEqualsAReplayOfTheLines) {
    struct Drawn {
        int x1, y1, x2, y2, colour;
    };
    std::vector<Drawn> lines;
    console::HeadlessHost host;
    host.set_time_of_day(1234.5);
    run_program(host, [&lines] {
        z::start_up();
        for (int frame = 0; frame < 3500; ++frame) {
            // Noted before the frame runs, because `run_frame` draws the line held now and then
            // moves it on.
            lines.push_back({z::x1, z::y1, z::x2, z::y2, z::line_colour});
            z::run_frame();
        }
    });
    // The same frames told plainly: draw each line, and erase the one of 749 frames before.
    console::GraphicsScreen replay;
    // Order matters: erasing paints colour 0 along the whole old line, cutting through newer lines
    // that cross it, even the one just drawn.
    for (std::size_t f = 0; f < lines.size(); ++f) {
        const Drawn& l = lines[f];
        console::pixels::draw_line(replay, l.x1, l.y1, l.x2, l.y2,
                                   static_cast<std::uint8_t>(l.colour));
        if (f >= 749) {
            const Drawn& old = lines[f - 749];
            console::pixels::draw_line(replay, old.x1, old.y1, old.x2, old.y2, 0);
        }
    }
    const auto& model = console::screen().graphics;
    for (int y = 8; y < 176; ++y) { // between the banner row and the slogan row
        for (int x = 0; x < console::graphics_width; ++x) {
            ASSERT_EQ(model.at(x, y), replay.at(x, y)) << x << "," << y;
        }
    }
    const Drawn& newest = lines.back();
    EXPECT_EQ(
        z::trail_history(750),
        (z::TrailLine{static_cast<std::int16_t>(newest.x1), static_cast<std::int16_t>(newest.x2),
                      static_cast<std::int16_t>(newest.y1), static_cast<std::int16_t>(newest.y2)}));
    // Of 3500 lines, slot 1 holds number 2750 and slot 750 number 3499. The oldest one kept is
    // thus the line the last frame erased, 749 frames back.
    const Drawn& oldest = lines[lines.size() - 750];
    EXPECT_EQ(z::trail_history(1).x1, oldest.x1);
    EXPECT_EQ(z::trail_history(1).y2, oldest.y2);
    for (std::size_t f = 1; f < lines.size(); ++f) {
        ASSERT_GE(lines[f].y1, 16);
        ASSERT_LE(lines[f].y1, 175);
        ASSERT_GE(lines[f].x2, 1);
        ASSERT_LE(lines[f].x2, 320);
    }
}

// The key is looked for before each frame, so a find at the fifth poll leaves four frames drawn.
// The closing refresh takes three fractions, for the two text colours and the slogan, but no new
// steps, and leaves the frame count alone.
TEST(Ending, AKeyEndsTheProgramAfterOneMoreRefresh) {
    console::HeadlessHost host;
    host.script_fractions(start_up_fractions(0.3f, 0.6f, 0.5f, 0.5f, 0.0f));
    // An arrow key sends several bytes, yet must count as one key like any other.
    host.script_key_at_poll(5, "\x1b[A");
    EXPECT_EQ(run_program(host, z::zarnline_main), 0);
    EXPECT_EQ(host.polls(), 5);
    EXPECT_EQ(z::frame_count, 4); // the frame that found the key drew nothing
    EXPECT_EQ(host.fractions_taken(), 12 + 3);
    EXPECT_EQ(console::screen().mode, console::ScreenMode::text);
}

} // namespace
