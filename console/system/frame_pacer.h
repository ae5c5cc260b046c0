#pragma once

#include <chrono>

namespace console {

// Frames on a fixed time step, and presentations at their own interval, with the process asleep
// in between. A host asks `presentation_due` at the top of every frame and then sleeps until
// the frame is due.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::duration present_interval) : present_interval_(present_interval) {}

    void set_present_interval(Clock::duration interval) { present_interval_ = interval; }
    bool presentation_due() const;
    void presented();
    // Sleeps until the next frame at `frames_per_second` is due. A backlog longer than a few
    // frames (after a suspend, say) is dropped rather than run at full speed.
    void wait_for_frame(int frames_per_second);

  private:
    Clock::duration present_interval_;
    Clock::time_point start_{};
    Clock::time_point next_present_{};
    long long frame_index_ = -1;
    int rate_ = 0;
};

} // namespace console
