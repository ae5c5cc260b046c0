/*
 * Runs short programs against a HeadlessHost to check argument limits, random numbers and the
 * clock. Whatever a program is to find, such as scripted fractions or the time of day, is set on
 * the host before run_program starts the body. Afterwards the tests look at the exit status, the
 * host's report text or values the body stored through captured references.
 */
#include "console/system/random_source.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The calls of console.h as a program makes them: their arguments checked, the run's services.
namespace {

TEST(Arguments, OutOfRangeIsAnIllegalFunctionCall) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"row 0", [] { console::move_cursor(0, 1); }},
        {"row 26", [] { console::move_cursor(26, 1); }},
        {"column 81", [] { console::move_cursor(1, 81); }},
        {"text foreground 16", [] { console::set_colour(16); }},
        {"text background 8", [] { console::set_colour(7, 8); }},
        {"negative colour", [] { console::set_colour(-1); }},
        {"graphics column 41",
         [] {
             // The limits depend on the screen, so the graphics screen is opened first: column 41
             // would pass on the text screen, which goes to 80.
             console::open_graphics_screen();
             console::move_cursor(1, 41);
         }},
        {"graphics colour 256",
         [] {
             console::open_graphics_screen();
             console::set_colour(256);
         }},
        {"graphics background",
         [] {
             // Colour 15 on background 1 is accepted on the text screen; here it is the background
             // that gets the call refused.
             console::open_graphics_screen();
             console::set_colour(15, 1);
         }},
        {"line on the text screen", [] { console::draw_line(0, 0, 1, 1, 1); }},
        {"no frames a second", [] { console::pace_frame(0); }},
        {"negative frames a second", [] { console::pace_frame(-100); }},
    };
    for (const auto& [name, body] : cases) {
        // A new host for each case, so the message found in its report can only come from that
        // case.
        console::HeadlessHost host;
        EXPECT_EQ(test_support::run_program(host, body), 1) << name;
        EXPECT_NE(host.report_text().find("Illegal function call"), std::string::npos) << name;
    }
}

// The upper limits here lie one below values refused above: row 25 against 26, text column 80
// against 81, graphics colour 255 against 256.
TEST(Arguments, LimitsAreAccepted) {
    console::HeadlessHost host;
    EXPECT_EQ(test_support::run_program(host,
                                        [] {
                                            console::move_cursor(25, 80);
                                            console::set_colour(15, 7);
                                            console::set_colour(0, 0);
                                            console::open_graphics_screen();
                                            console::move_cursor(25, 40);
                                            console::set_colour(255);
                                        }),
              0);
    EXPECT_EQ(host.report_text(), "");
}

TEST(RandomSource, ThroughTheConsoleAScriptComesFirstThenTheSeededSource) {
    console::HeadlessHost host;
    host.script_fractions({0.5f, 0.25f});
    std::vector<float> got;
    test_support::run_program(host, [&got] {
        console::seed_random(-99.5);
        for (int i = 0; i < 4; ++i)
            got.push_back(console::random_fraction());
    });
    // A second source with the program's seed: its first two fractions must be the program's third
    // and fourth, so the scripted ones use up none of the seeded sequence.
    console::RandomSource seeded(-99.5);
    const float first = seeded.next_fraction();
    EXPECT_EQ(got, (std::vector<float>{0.5f, 0.25f, first, seeded.next_fraction()}));
}

TEST(Clock, SecondsSinceMidnightAreToTheHundredth) {
    console::HeadlessHost host;
    host.set_time_of_day(45296.789); // 12:34:56.789
    float seconds = 0;
    test_support::run_program(host, [&seconds] { seconds = console::seconds_since_midnight(); });
    // Floats of this size lie 1/256 apart, so a hundredth is held only approximately and the
    // comparison needs a tolerance.
    EXPECT_FLOAT_EQ(seconds, 45296.78f);
}

} // namespace
