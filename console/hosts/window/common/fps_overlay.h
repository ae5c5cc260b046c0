#pragma once

#include "console/system/steady_clock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace console {

// Frames shown a second and the share of one CPU the process used, renewed once a second or
// so, as the frame rate of a screen saver's program is shown.
class FrameRateMeter {
  public:
    using Clock = SteadyClock;

    // A frame is shown at `now`, the process having used `cpu` in all; true when the figures
    // were renewed by it.
    bool frame_shown(Clock::time_point now, Clock::duration cpu);
    double frames_per_second() const { return frames_per_second_; }
    double load_percent() const { return load_percent_; }

  private:
    bool started_ = false;
    Clock::time_point since_{};
    Clock::duration cpu_since_{};
    int frames_ = 0;
    double frames_per_second_ = 0;
    double load_percent_ = 0;
};

using OverlayLines = std::array<std::string, 2>;

// "FPS: 60.0" and "Load: 1.2%".
OverlayLines frame_rate_lines(double frames_per_second, double load_percent);

// Paints `lines` in the program's glyphs, white on black, as one block in the lower left
// corner of a width x height picture of palette indices (as much of it as fits): on the
// graphics screen, the last two text rows.
void paint_corner_text(std::span<std::uint8_t> picture, int width, int height,
                       const OverlayLines& lines);

// The CPU time the process has used so far.
FrameRateMeter::Clock::duration process_cpu_time();

// The frame rate over a copy of the picture about to be shown: the screen model never
// carries it, and only what the window shows changes.
class FpsOverlay {
  public:
    // The picture with the figures over it; `picture` itself is only read. Valid until the
    // next call.
    const std::uint8_t* over(const std::uint8_t* picture, int width, int height,
                             FrameRateMeter::Clock::time_point now,
                             FrameRateMeter::Clock::duration cpu);

  private:
    FrameRateMeter meter_;
    OverlayLines lines_ = frame_rate_lines(0, 0);
    std::vector<std::uint8_t> copy_;
};

} // namespace console
