/*
 * Computes the remaining wait from a deadline and a later grace end, both of which nearly_answered
 * can make earlier.
 */
#include "console/terminal/answer_wait.h"

namespace console {

AnswerWait::AnswerWait(Clock::time_point asked, std::chrono::milliseconds limit,
                       std::chrono::milliseconds grace)
    : deadline_(asked + limit), grace_end_(deadline_ + grace), grace_(grace) {}

void AnswerWait::nearly_answered(Clock::time_point at) {
    // The deadline never moves later: with a limit of 1500 ms, an answer at 100 makes it 300, one
    // at 1400 changes nothing.
    if (at + settle >= deadline_) return;
    deadline_ = at + settle;
    grace_end_ = deadline_ + grace_;
}

std::chrono::milliseconds AnswerWait::next_wait(Clock::time_point now, bool answered,
                                                bool half_read) const {
    if (answered) return std::chrono::milliseconds{0};
    const Clock::time_point end = now < deadline_ ? deadline_ : half_read ? grace_end_ : now;
    if (end <= now) return std::chrono::milliseconds{0};
    // Rounded up, as 0.4 ms left would otherwise become 0, which ends the wait.
    return std::chrono::ceil<std::chrono::milliseconds>(end - now);
}

} // namespace console
