/*
 * Keeps two timetables on one clock: frame times counted from a start point, and the next
 * presentation, which `presented` moves on. Each call of `next_frame_due` counts one more frame;
 * when it answers false, that frame's time stays in `waiting_frame_` for `burst_deadline` to
 * combine with the presentation time.
 */
#include "console/system/frame_pacer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace console {
namespace {

constexpr auto max_backlog = std::chrono::milliseconds(100);

} // namespace

void sleep_until_steady(std::chrono::steady_clock::time_point when) {
    const auto since_epoch = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    timespec target{};
    target.tv_sec = static_cast<time_t>(seconds.count());
    target.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count());
    // steady_clock is CLOCK_MONOTONIC on Linux. A signal ends the sleep early, so the loop
    // sees it at once.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
}

bool FramePacer::presentation_due() const {
    return frame_index_ < 0 || now_() >= next_present_;
}

void FramePacer::presented() {
    const auto now = now_();
    next_present_ += present_interval_;
    // A presentation late by a whole interval or more starts the timetable again from now. At 20
    // ms, one due at 100 and made at 105 is followed by 120; made at 130, by 150.
    if (next_present_ <= now) next_present_ = now + present_interval_;
}

bool FramePacer::next_due(int frames_per_second, Clock::time_point now, Clock::time_point& due) {
    if (frame_index_ < 0 || frames_per_second != rate_) {
        rate_ = frames_per_second;
        start_ = now;
        frame_index_ = 0;
        if (next_present_ == Clock::time_point{}) next_present_ = now;
        return false;
    }
    ++frame_index_;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / frames_per_second));
    // Counted from the start, so a late frame does not push back the later ones: at 50 per second,
    // frame 3 is due 60 ms after `start_`.
    due = start_ + frame_index_ * period;
    if (now - due > max_backlog) {
        start_ = now;
        frame_index_ = 0;
        due = now;
    }
    return true;
}

bool FramePacer::next_frame_due(int frames_per_second) {
    const auto now = now_();
    if (!next_due(frames_per_second, now, waiting_frame_)) return true;
    return waiting_frame_ <= now;
}

FramePacer::Clock::time_point FramePacer::burst_deadline() const {
    return std::max(waiting_frame_, next_present_);
}

} // namespace console
