#pragma once

#include "console/system/steady_clock.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace console {

// The questions a host asks while it runs, each answered by a reply of its own kind.
enum class Asked : std::uint8_t { status, cursor_position, window_pixels };

// The kind of question `reply` answers; none where it answers none of them.
std::optional<Asked> answer_kind(std::string_view reply);

// The questions asked and not answered yet, oldest first. Terminals answer in order, so an
// answer pays the oldest question of its kind: one that comes late is still its own question's,
// never the newest's. An answer not come within `written_off_after` will not come; the
// question is given up, and the host stops asking it. The clock is the caller's: every moment
// comes in as an argument.
class OwedAnswers {
  public:
    using Clock = SteadyClock;
    static constexpr std::chrono::milliseconds written_off_after{1500};

    // A question of `kind` went out at `now`; its number, from 1 on.
    std::uint64_t asked(Asked kind, Clock::time_point now);
    // An answer of `kind` came at `now`: the number of the question it pays, 0 where none was
    // owed.
    std::uint64_t answered(Asked kind, Clock::time_point now);
    // Gives up the questions unanswered at `now` for `written_off_after`; whether one was of
    // `kind`.
    bool write_off(Clock::time_point now, Asked kind);

    bool owes(Asked kind) const;
    bool owes() const { return !owed_.empty(); }
    // How long an answer begun may take to come whole: twice the slowest of the last answers'
    // round trips, from a tenth of a second (a key held for a possible answer is held no
    // longer than this) to a second, which is also all there is before any answer came.
    std::chrono::milliseconds split_allowance() const;

    // When the last question owed now will be given up; `now` where none is owed. The end of a
    // run waits for what is owed until then, so that no answer reaches the shell.
    Clock::time_point settled_by(Clock::time_point now) const;

  private:
    struct Owed {
        Asked kind;
        std::uint64_t number;
        Clock::time_point at;
    };
    std::deque<Owed> owed_;
    std::uint64_t next_ = 1;
    static constexpr std::size_t round_trips_kept = 8;
    std::deque<Clock::duration> round_trips_; // of the last answers, newest last
};

} // namespace console
