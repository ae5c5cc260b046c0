/*
 * Counts shown frames and CPU time over stretches of at least a second and paints the resulting
 * rate and load into a copy of the picture. FpsOverlay::over drives it: the meter sees the frame
 * first, the two lines are formatted again only when it has new figures, and they are then painted
 * on a fresh copy, so the text stands unchanged between renewals.
 */
#include "console/hosts/window/common/fps_overlay.h"

#include "console/model/glyph_painting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace console {
namespace {

constexpr std::uint8_t ink = 15; // white
constexpr std::uint8_t paper = 0;
// Picture pixels from the left edge; at the bottom, the block takes the last two text rows,
// below the slogan.
constexpr int margin = 4;
constexpr auto renewal = std::chrono::seconds(1);

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool FrameRateMeter::frame_shown(Clock::time_point now, Clock::duration cpu) {
    if (!started_) {
        started_ = true;
        since_ = now;
        cpu_since_ = cpu;
        return false;
    }
    // The first frame only opened the stretch, so the frames after it are counted: 60 more by 1.0
    // s later give 60.0, and 0.012 s of CPU time in that second a load of 1.2.
    ++frames_;
    const auto elapsed = now - since_;
    // Past this test at least a second has gone by, so the divisions below never meet zero.
    if (elapsed < renewal) return false;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    frames_per_second_ = frames_ / seconds;
    load_percent_ = 100.0 * std::chrono::duration<double>(cpu - cpu_since_).count() / seconds;
    since_ = now;
    cpu_since_ = cpu;
    frames_ = 0;
    return true;
}

OverlayLines frame_rate_lines(double frames_per_second, double load_percent) {
    return {formatted("FPS: %.1f", frames_per_second), formatted("Load: %.1f%%", load_percent)};
}

void paint_corner_text(std::span<std::uint8_t> picture, int width, int height,
                       const OverlayLines& lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const int rows = static_cast<int>(lines.size());
    const int columns = std::min(static_cast<int>(longest), (width - margin) / glyph_size);
    const int top = height - rows * glyph_size;
    // Checked before the first write: nothing is painted when not one column fits, the rows are
    // taller than the picture or the buffer is smaller than width x height.
    if (columns <= 0 || top < 0 || picture.size() < static_cast<std::size_t>(width) * height) {
        return;
    }
    for (int row = 0; row < rows; ++row) {
        const std::string& line = lines[static_cast<std::size_t>(row)];
        for (int column = 0; column < columns; ++column) {
            // Shorter lines are padded with blanks, so the block stays one rectangle.
            const auto code = static_cast<std::uint8_t>(
                static_cast<std::size_t>(column) < line.size() ? line[column] : ' ');
            const std::size_t at = static_cast<std::size_t>(top + row * glyph_size) * width +
                                   static_cast<std::size_t>(margin + column * glyph_size);
            paint_glyph(&picture[at], width, code, ink, paper);
        }
    }
}

// Sums the time of all threads, so the load, a share of one CPU, can pass 100%.
FrameRateMeter::Clock::duration process_cpu_time() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::duration_cast<FrameRateMeter::Clock::duration>(
        std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec));
}

const std::uint8_t* FpsOverlay::over(const std::uint8_t* picture, int width, int height,
                                     FrameRateMeter::Clock::time_point now,
                                     FrameRateMeter::Clock::duration cpu) {
    if (meter_.frame_shown(now, cpu)) {
        lines_ = frame_rate_lines(meter_.frames_per_second(), meter_.load_percent());
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Once the size settles the buffer is reused without allocating; growth may move it, which
    // ends the pointer returned before.
    copy_.resize(size);
    std::memcpy(copy_.data(), picture, size);
    paint_corner_text(copy_, width, height, lines_);
    return copy_.data();
}

} // namespace console
