/*
 * Animates a bouncing line by drawing its new position and repainting in colour 0 the one from 749
 * frames before, so that a trail of at most 749 lines stays on screen. start_up sets the shared
 * end points, steps, colour and ring before zarnline_main loops over run_frame.
 */
#include "zarnline/trail.h"

#include "console/console.h"
#include "zarnline/banner.h"
#include "zarnline/random_pick.h"

#include <array>

namespace zarnline {
namespace {

// A ring in place of shifting 749 entries every frame: the slot written next always holds the
// line of 749 frames before, zeros before that.
std::array<TrailLine, trail_length> trail_ring{};
int trail_next = 0;

// Steps run from 0 to n - 1, so after each draw both ends head right and down, or stand still on
// an axis whose step is 0.
void draw_random_steps(int n) {
    dx1 = random_below(n);
    dx2 = random_below(n);
    dy1 = random_below(n);
    dy2 = random_below(n);
}

// One bounce test: at `limit` the coordinate is set to `becomes` and its step negated.
void bounce(bool fires, std::int16_t& coordinate, std::int16_t becomes, std::int16_t& step) {
    if (!fires) return;
    coordinate = becomes;
    step = static_cast<std::int16_t>(-step);
    // Mode 3 has no branch in step_colour, so about one bounce in three holds the colour steady.
    colour_mode = random_from_1(3);
}

} // namespace

std::int16_t x1, y1, x2, y2;
std::int16_t dx1, dx2, dy1, dy2;
std::int16_t line_colour;
std::int16_t colour_mode;
std::int16_t frame_count;

TrailLine trail_history(int entry) {
    // Entries start at 1: with trail_next at 0, entry 0 would index -1, while entry 750 gives slot
    // 749, the newest.
    return trail_ring[(trail_next + entry - 1) % trail_length];
}

void start_up() {
    const float t = console::seconds_since_midnight();
    console::seed_random(-static_cast<double>(t));
    console::open_graphics_screen();
    fill_slogans();
    line_colour = random_from_1(255);
    refresh_banner();
    x1 = random_from_1(320);
    x2 = random_from_1(320);
    y1 = random_from_1(175);
    y2 = random_from_1(175);
    draw_random_steps(10);
    colour_mode = 0;
    frame_count = 0;
    trail_ring.fill({});
    trail_next = 0;
}

void step_colour() {
    if (colour_mode == 1) {
        ++line_colour;
        // Going up wraps from 254 to 2 and going down from 2 to 254, so cycling never reaches 0,
        // the erasing colour.
        if (line_colour >= 255) line_colour = 2;
    } else if (colour_mode == 2) {
        --line_colour;
        if (line_colour <= 1) line_colour = 254;
    }
}

void move_ends() {
    x1 = static_cast<std::int16_t>(x1 + dx1);
    x2 = static_cast<std::int16_t>(x2 + dx2);
    y1 = static_cast<std::int16_t>(y1 + dy1);
    y2 = static_cast<std::int16_t>(y2 + dy2);
}

// An end at 318 with step 5 reaches 323, is set to 320 and next moves to 315.
void apply_bounces() {
    bounce(x1 >= 320, x1, 320, dx1);
    bounce(x1 <= 0, x1, 1, dx1);
    bounce(x2 >= 320, x2, 320, dx2);
    bounce(x2 <= 0, x2, 1, dx2);
    bounce(y1 >= 175, y1, 175, dy1);
    bounce(y1 <= 15, y1, 16, dy1);
    bounce(y2 >= 175, y2, 175, dy2);
    bounce(y2 <= 15, y2, 16, dy2);
}

void run_frame() {
    if (!console::poll_key().empty()) {
        refresh_banner();
        console::end_program();
    }
    ++frame_count;
    if (frame_count >= refresh_interval) {
        refresh_banner();
        frame_count = 0;
        draw_random_steps(5);
    }
    console::draw_line(x1, y1, x2, y2, line_colour);
    // The fields go x1, x2, y1, y2, unlike draw_line's arguments.
    trail_ring[trail_next] = {x1, x2, y1, y2};
    trail_next = (trail_next + 1) % trail_length;
    // After the advance, entry 1 is the slot the next frame overwrites, so the line must be erased
    // now.
    const TrailLine oldest = trail_history(1);
    console::draw_line(oldest.x1, oldest.y1, oldest.x2, oldest.y2, 0);
    step_colour();
    move_ends();
    apply_bounces();
}

void zarnline_main() {
    start_up();
    for (;;) {
        console::pace_frame(frame_rate);
        run_frame();
    }
}

} // namespace zarnline
