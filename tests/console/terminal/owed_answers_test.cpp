#include "console/terminal/owed_answers.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using console::Asked;
using console::OwedAnswers;
using namespace std::chrono_literals;

TEST(OwedAnswers, EachReplyIsOfTheKindItAnswers) {
    struct Case {
        std::string reply;
        std::optional<Asked> kind;
    };
    for (const Case& c : {
             Case{"\x1b[0n", Asked::status},
             Case{"\x1b[3n", Asked::status},
             Case{"\x1b[5n", std::nullopt},
             Case{"\x1b[12;40R", Asked::cursor_position},
             Case{"\x1b[4;600;800t", Asked::window_pixels},
             Case{"\x1b[8;24;80t", std::nullopt},
             Case{"\x1b[?62;22c", std::nullopt},
             Case{"\x1b[?12;40R", std::nullopt},
             Case{"\x1b_Gi=31;OK\x1b\\", std::nullopt},
         }) {
        EXPECT_EQ(console::answer_kind(c.reply), c.kind) << c.reply.substr(1);
    }
}

// A status request answered late, after the next was asked: its answer is its own, and the
// newest is still owed until its own answer comes.
TEST(OwedAnswers, ALateAnswerPaysItsOwnQuestionNotTheNewest) {
    const OwedAnswers::Clock::time_point start{};
    OwedAnswers owed;
    const auto first = owed.asked(Asked::status, start);
    const auto pixels = owed.asked(Asked::window_pixels, start + 100ms);
    const auto second = owed.asked(Asked::status, start + 600ms);
    const auto at = start + 700ms;
    EXPECT_EQ(owed.answered(Asked::status, at), first);
    EXPECT_TRUE(owed.owes(Asked::status));
    EXPECT_EQ(owed.answered(Asked::window_pixels, at), pixels);
    EXPECT_EQ(owed.answered(Asked::status, at), second);
    EXPECT_FALSE(owed.owes());
    EXPECT_EQ(owed.answered(Asked::status, at), 0u) << "unasked";
    EXPECT_EQ(owed.answered(Asked::cursor_position, at), 0u);
}

TEST(OwedAnswers, AnAnswerNotComeInTimeIsGivenUpAndTheEndWaitsNoLonger) {
    const OwedAnswers::Clock::time_point start{};
    OwedAnswers owed;
    EXPECT_EQ(owed.settled_by(start), start) << "nothing owed: no wait";
    owed.asked(Asked::cursor_position, start);
    owed.asked(Asked::status, start + 1000ms);
    EXPECT_EQ(owed.settled_by(start + 1200ms), start + 1000ms + OwedAnswers::written_off_after);
    EXPECT_FALSE(owed.write_off(start + 1499ms, Asked::cursor_position));
    EXPECT_TRUE(owed.write_off(start + OwedAnswers::written_off_after, Asked::cursor_position));
    EXPECT_FALSE(owed.owes(Asked::cursor_position));
    EXPECT_TRUE(owed.owes(Asked::status));
    const auto at = start + 1600ms;
    EXPECT_EQ(owed.answered(Asked::cursor_position, at), 0u)
        << "given up: a late answer pays nothing";
    EXPECT_TRUE(owed.write_off(start + 2500ms, Asked::status));
    EXPECT_FALSE(owed.owes());
}

// A possible answer is held for twice the slowest of the last round trips, within bounds: a
// terminal that answers in milliseconds has a lone Escape end the run at once.
TEST(OwedAnswers, AnAnswerMayTakeTwiceTheSlowestOfTheLastRoundTrips) {
    struct Case {
        std::vector<std::chrono::milliseconds> round_trips;
        std::chrono::milliseconds allowance;
    };
    const Case cases[] = {
        {{}, 1000ms},                                             // nothing answered yet
        {{2ms, 3ms}, 100ms},                                      // a near terminal
        {{80ms, 200ms, 90ms}, 400ms},                             // a far one
        {{700ms}, 1000ms},                                        // a slow link
        {{900ms, 5ms, 5ms, 5ms, 5ms, 5ms, 5ms, 5ms, 5ms}, 100ms}, // a slow answer long past
    };
    for (const Case& c : cases) {
        OwedAnswers owed;
        OwedAnswers::Clock::time_point now{};
        for (const auto round_trip : c.round_trips) {
            owed.asked(Asked::status, now);
            now += round_trip;
            owed.answered(Asked::status, now);
        }
        EXPECT_EQ(owed.split_allowance(), c.allowance) << c.round_trips.size() << " answers";
    }
}

} // namespace
