#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace console {

// Sleeps until `when`, or until a signal comes in.
void sleep_until_steady(std::chrono::steady_clock::time_point when);

// Where a frame pacer reads the time and how it sleeps: the steady clock and a real sleep, or a
// test's own.
struct PacerTiming {
    using Clock = std::chrono::steady_clock;
    std::function<Clock::time_point()> now = Clock::now;
    std::function<void(Clock::time_point)> sleep_until = sleep_until_steady;
};

// Frames on a fixed time step, and presentations at their own interval, with the process asleep
// in between. A host asks `presentation_due` at the top of every frame and then sleeps until
// the frame is due.
class FramePacer {
  public:
    using Clock = PacerTiming::Clock;

    explicit FramePacer(Clock::duration present_interval, PacerTiming timing = {})
        : present_interval_(present_interval), timing_(std::move(timing)) {}

    void set_present_interval(Clock::duration interval) { present_interval_ = interval; }
    bool presentation_due() const;
    void presented();
    // Sleeps until the next frame at `frames_per_second` is due. A backlog longer than a few
    // frames (after a suspend, say) is dropped rather than run at full speed.
    void wait_for_frame(int frames_per_second);

    // The other way to pace, with one wake-up per presentation: the frames due by then run in a
    // burst, each still at its own turn of the fixed step. Whether the next frame is due
    // already and so runs at once; when it is not, the host presents what the burst drew and
    // calls `sleep_until_burst`.
    bool next_frame_due(int frames_per_second);
    // Sleeps until both the frame that was not yet due and the next presentation are.
    void sleep_until_burst();

  private:
    Clock::duration present_interval_;
    PacerTiming timing_;
    Clock::time_point start_{};
    Clock::time_point next_present_{};
    Clock::time_point waiting_frame_{};
    long long frame_index_ = -1;
    int rate_ = 0;

    // Counts the next frame and gives the time it is due; false for the first frame at a rate.
    bool next_due(int frames_per_second, Clock::time_point now, Clock::time_point& due);
};

} // namespace console
