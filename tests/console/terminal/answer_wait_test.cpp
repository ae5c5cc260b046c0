/*
 * Checks how long to go on waiting for a terminal's answers. The tests pass in made-up time points
 * instead of reading a clock, so they neither sleep nor depend on the machine's speed. An
 * AnswerWait is built from the time of asking, a limit and a grace period, and next_wait gives the
 * time left, or zero when waiting is over.
 */
#include "console/terminal/answer_wait.h"

#include <gtest/gtest.h>

namespace {

using console::AnswerWait;
using namespace std::chrono_literals;

TEST(AnswerWait, EndsWithTheLastAnswerOrAtTheLimitWithGraceForAHalfReadOne) {
    const AnswerWait::Clock::time_point asked{};
    const AnswerWait wait(asked, 1500ms, 1000ms);
    struct Case {
        const char* name;
        std::chrono::milliseconds at;
        bool answered;
        bool half_read;
        std::chrono::milliseconds wait;
    };
    // Before the limit the wait is what remains of it: 1500 - 400 = 1100. From the limit on, only
    // half-read input is waited for, until 1500 + 1000 = 2500, so at 2200 there are 300 left. A
    // complete answer ends the wait even with a key half read.
    for (const Case& c : {
             Case{"just_asked", 0ms, false, false, 1500ms},
             Case{"local_terminal_answered", 3ms, true, false, 0ms},
             Case{"slow_link_still_waited_for", 400ms, false, false, 1100ms},
             Case{"slow_link_answered", 401ms, true, false, 0ms},
             Case{"answered_while_a_key_is_half_read", 401ms, true, true, 0ms},
             Case{"half_read_before_the_limit", 1000ms, false, true, 500ms},
             Case{"never_answered", 1500ms, false, false, 0ms},
             Case{"half_read_at_the_limit", 1500ms, false, true, 1000ms},
             Case{"half_read_in_the_grace", 2200ms, false, true, 300ms},
             Case{"grace_over", 2500ms, false, true, 0ms},
         }) {
        EXPECT_EQ(wait.next_wait(asked + c.at, c.answered, c.half_read), c.wait) << c.name;
    }
}

TEST(AnswerWait, RoundsUpSoThatAWaitIsNeverZeroBeforeItsEnd) {
    const AnswerWait::Clock::time_point asked{};
    const AnswerWait wait(asked, 1500ms, 1000ms);
    // 0.9 ms remain and are rounded up to 1 ms. Rounded down they would be 0, which means that the
    // wait is over.
    EXPECT_EQ(wait.next_wait(asked + 1499ms + 100us, false, false), 1ms);
}

// Where the answer before the last has come, the last follows at once if at all: a terminal
// that answers the device attributes and not the cursor position costs `settle`, not the limit.
TEST(AnswerWait, TheAnswerBeforeTheLastShortensTheWait) {
    const AnswerWait::Clock::time_point asked{};
    AnswerWait wait(asked, 1500ms, 1000ms);
    wait.nearly_answered(asked + 10ms);
    EXPECT_EQ(wait.next_wait(asked + 10ms, false, false), AnswerWait::settle);
    EXPECT_EQ(wait.next_wait(asked + 10ms + AnswerWait::settle, false, false), 0ms);
    // The grace now starts at the shortened end, not at the original limit.
    EXPECT_EQ(wait.next_wait(asked + 10ms + AnswerWait::settle, false, true), 1000ms);
    AnswerWait late(asked, 1500ms, 1000ms);
    late.nearly_answered(asked + 1400ms);
    // 1500 - 1400 leaves 100 ms, which caps the settling time.
    EXPECT_EQ(late.next_wait(asked + 1400ms, false, false), 100ms) << "never past the limit";
}

} // namespace
