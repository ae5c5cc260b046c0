#pragma once

#include "console/system/steady_clock.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace console {

// Whether a terminal has taken what was sent, so that more can go without queueing up in it.
// Two things hold output back: a status request sent after a drawing, whose answer says the
// terminal is done with it (or its deadline passes), and a byte budget for pictures, which
// terminals draw far slower than they read text. The answers also tell the link's rate.
class OutputFlow {
  public:
    using Clock = SteadyClock;

    explicit OutputFlow(std::function<Clock::time_point()> now = Clock::now);

    // Bytes written to the terminal.
    void wrote(std::size_t bytes) { bytes_since_echo_ += bytes; }
    // A status request went out after what was written since the last one.
    void echo_requested();
    // A status answer came; whether it was awaited (then the link rate is measured from it).
    bool echo_answered();
    // A picture of `bytes` went out: nothing more until the budget has taken it, nor for
    // `at_least`.
    void picture_sent(std::size_t bytes, Clock::duration at_least = {});

    // An answer is awaited and its deadline has not passed.
    bool awaiting_echo() const;
    bool ready() const;
    // Bytes a second the terminal takes; 0 until an answer tells.
    double link_rate() const { return link_rate_; }

  private:
    std::function<Clock::time_point()> now_;
    Clock::time_point free_at_{};
    bool awaiting_ = false;
    Clock::time_point echo_sent_{};
    std::size_t bytes_since_echo_ = 0;
    std::size_t echo_bytes_ = 0; // what the awaited answer comes after
    double link_rate_ = 0;
};

// Sixels and whole kitty pictures at most this many bytes a second.
constexpr double picture_bytes_per_second = 1'000'000;
// A terminal that has not answered a status request by now will not: stop waiting for it.
constexpr auto echo_timeout = std::chrono::milliseconds(500);

} // namespace console
