#pragma once

#include "console/system/steady_clock.h"

#include <chrono>
#include <functional>
#include <utility>

namespace console {

// Sleeps until `when`, or until a signal comes in.
void sleep_until_steady(std::chrono::steady_clock::time_point when);

// Frames on a fixed time step, and presentations at their own interval, with one wake-up per
// presentation: the frames due by then run in a burst, each still at its own turn of the step.
// At the top of every frame: whether the frame is due already and so runs at once; when it is
// not, the caller presents what the burst drew (where a presentation is due) and sleeps until
// `burst_deadline`.
class FramePacer {
  public:
    using Clock = SteadyClock;

    explicit FramePacer(Clock::duration present_interval,
                        std::function<Clock::time_point()> now = Clock::now)
        : present_interval_(present_interval), now_(std::move(now)) {}

    void set_present_interval(Clock::duration interval) { present_interval_ = interval; }
    bool presentation_due() const;
    void presented();
    // Counts the next frame at `frames_per_second`. A backlog longer than a few frames (after
    // a suspend, say) is dropped rather than run at full speed.
    bool next_frame_due(int frames_per_second);
    // When both the frame that was not yet due and the next presentation are.
    Clock::time_point burst_deadline() const;

  private:
    Clock::duration present_interval_;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_{};
    Clock::time_point next_present_{};
    Clock::time_point waiting_frame_{};
    long long frame_index_ = -1;
    int rate_ = 0;

    // Counts the next frame and gives the time it is due; false for the first frame at a rate.
    bool next_due(int frames_per_second, Clock::time_point now, Clock::time_point& due);
};

} // namespace console
