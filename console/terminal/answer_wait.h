#pragma once

#include "console/system/steady_clock.h"

#include <chrono>

namespace console {

// How long the start-up questions wait for their answers. Terminals answer in order, so the
// wait ends with the last question's answer: a local terminal costs a few milliseconds, one
// behind a slow link its round trip. One that never answers costs `limit`. Where the answer
// before the last has come, the last follows at once if it comes at all: `settle` more at most.
// An answer half-read when the limit passes is given `grace` more to complete, so that it is
// not cut in two. The clock is the caller's: every moment comes in as an argument.
class AnswerWait {
  public:
    using Clock = SteadyClock;
    static constexpr std::chrono::milliseconds default_limit{1500};
    static constexpr std::chrono::milliseconds settle{200};

    AnswerWait(Clock::time_point asked, std::chrono::milliseconds limit,
               std::chrono::milliseconds grace);

    // How long to wait for more input at `now`, given whether the last answer has come and
    // whether one is half-read; zero: the wait is over.
    std::chrono::milliseconds next_wait(Clock::time_point now, bool answered, bool half_read) const;
    // The answer before the last came at `at`.
    void nearly_answered(Clock::time_point at);

  private:
    Clock::time_point deadline_;
    Clock::time_point grace_end_;
    std::chrono::milliseconds grace_;
};

} // namespace console
