#pragma once

#include <cstdint>

// The line trail: start-up, the frame, and the state both work on.
namespace zarnline {

// Frames run on a fixed time step at this rate, whatever the display's refresh, unless the
// command line asks for another (-delay), which is set before the run.
inline constexpr int frames_per_second = 100;
inline int frame_rate = frames_per_second;
inline constexpr int trail_length = 750;
inline constexpr int refresh_interval = 1000;

struct TrailLine {
    std::int16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    friend bool operator==(const TrailLine&, const TrailLine&) = default;
};

extern std::int16_t x1, y1, x2, y2;
extern std::int16_t dx1, dx2, dy1, dy2;
extern std::int16_t line_colour;
extern std::int16_t colour_mode;
extern std::int16_t frame_count;

// Entry 1 is the line drawn 749 frames ago (zeros until then), entry 750 the newest.
TrailLine trail_history(int entry);

void start_up();
void run_frame();
void step_colour();
void move_ends();
void apply_bounces();

// The whole program: start-up, then frames until a key.
void zarnline_main();

} // namespace zarnline
