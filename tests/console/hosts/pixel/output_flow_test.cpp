#include "console/hosts/pixel/output_flow.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::OutputFlow;
using std::chrono::milliseconds;

struct FakeClock {
    OutputFlow::Clock::time_point now{std::chrono::hours(1)};
    OutputFlow flow{[this] { return now; }};
};

TEST(OutputFlow, ReadyAtFirst) {
    FakeClock clock;
    EXPECT_TRUE(clock.flow.ready());
    EXPECT_FALSE(clock.flow.awaiting_echo());
    EXPECT_EQ(clock.flow.link_rate(), 0);
    EXPECT_FALSE(clock.flow.echo_answered()); // an answer nobody asked for changes nothing
    EXPECT_EQ(clock.flow.link_rate(), 0);
}

// What holds output back: an awaited answer until it comes or its deadline passes, and a
// picture's byte budget (1 MB a second) or its own least interval, whichever is longer.
TEST(OutputFlow, WhatMakesOutputReady) {
    struct Case {
        const char* what;
        bool echo;               // a status request follows the drawing
        long picture_bytes;      // a picture went out (-1: none)
        long at_least_ms;        // its least interval
        long answer_ms;          // its answer comes after this (-1: never)
        std::vector<long> ready; // ready at these times after sending, not a millisecond before
    };
    const Case cases[] = {
        {"answer awaited", true, -1, 0, 40, {40}},
        {"answer never comes", true, -1, 0, -1, {500}},
        {"budget", false, 200'000, 0, -1, {200}},
        {"least interval longer than budget", false, 10'000, 83, -1, {83}},
        {"budget longer than answer", true, 300'000, 0, 20, {300}},
        {"answer longer than budget", true, 1'000, 0, 120, {120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        const auto start = clock.now;
        if (c.picture_bytes >= 0)
            clock.flow.picture_sent(static_cast<std::size_t>(c.picture_bytes),
                                    milliseconds(c.at_least_ms));
        if (c.echo) clock.flow.echo_requested();
        for (long ms = 0; ms <= 1000; ++ms) {
            clock.now = start + milliseconds(ms);
            if (ms == c.answer_ms) clock.flow.echo_answered();
            const bool expected = ms >= c.ready[0];
            ASSERT_EQ(clock.flow.ready(), expected) << "at " << ms << " ms";
        }
    }
}

TEST(OutputFlow, TheLinkRateGoesUpAtOnceAndDownSlowly) {
    struct Step {
        std::size_t bytes;
        long answer_ms;
        double rate; // after the answer
    };
    const Step steps[] = {
        {10'000, 100, 100'000},                  // first measure
        {50'000, 100, 500'000},                  // faster: taken at once
        {1'000, 100, 450'000},                   // a small drawing answered late: down a tenth
        {1'000, 100, 405'000},  {0, 0, 364'500}, // an answer at once of nothing says nothing new
    };
    FakeClock clock;
    for (const Step& step : steps) {
        clock.flow.wrote(step.bytes);
        clock.flow.echo_requested();
        clock.now += milliseconds(step.answer_ms);
        EXPECT_TRUE(clock.flow.echo_answered());
        EXPECT_NEAR(clock.flow.link_rate(), step.rate, 1e-6 * step.rate);
    }
}

TEST(OutputFlow, ALateAnswerStillCountsButNoLongerHoldsOutput) {
    FakeClock clock;
    clock.flow.wrote(1'000);
    clock.flow.echo_requested();
    clock.now += milliseconds(499);
    EXPECT_TRUE(clock.flow.awaiting_echo());
    clock.now += milliseconds(1);
    EXPECT_FALSE(clock.flow.awaiting_echo());
    EXPECT_TRUE(clock.flow.ready());
    clock.now += milliseconds(500);
    EXPECT_TRUE(clock.flow.echo_answered());
    EXPECT_NEAR(clock.flow.link_rate(), 1'000, 1e-6);
    EXPECT_FALSE(clock.flow.echo_answered());
}

} // namespace
