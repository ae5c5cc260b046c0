// How many window pixels the animation changes per presentation at a window size: the least a
// display server must write for it, whichever way the pixels reach it. Frames run at the
// program's rate and a presentation shows every frame due since the last, 60 times a second.
// Prints the mean, the median and the range over a minute of animation, once the trail is full.
// Usage: picture_change WIDTH HEIGHT
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/hosts/window/common/damage_tracker.h"
#include "console/hosts/window/common/fill_plan.h"
#include "console/hosts/window/common/pixel_scaler.h"
#include "console/model/letterbox.h"
#include "console/model/screen_model.h"
#include "zarnline/trail.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Picture = decltype(console::GraphicsScreen::pixels);

// The window pixels [first, last) that one picture pixel's colour reaches along an axis of
// `window` pixels showing `picture` of them: the whole ones inside it and the mixed edges.
struct Span {
    int first, last;
};
Span reach(int at, int picture, int window) {
    const long start = static_cast<long>(at) * window;
    const long end = static_cast<long>(at + 1) * window;
    return {static_cast<int>(start / picture), static_cast<int>((end + picture - 1) / picture)};
}

// Window pixels that differ between two pictures shown in a box of the window.
long changed_window_pixels(const Picture& before, const Picture& after, const console::Box& box,
                           std::vector<unsigned char>& marks) {
    std::fill(marks.begin(), marks.end(), 0);
    long count = 0;
    for (int y = 0; y < console::graphics_height; ++y) {
        const Span rows = reach(y, console::graphics_height, box.height);
        for (int x = 0; x < console::graphics_width; ++x) {
            const int at = y * console::graphics_width + x;
            if (before[at] == after[at]) continue;
            const Span columns = reach(x, console::graphics_width, box.width);
            for (int row = rows.first; row < rows.last; ++row) {
                for (int column = columns.first; column < columns.last; ++column) {
                    unsigned char& mark = marks[static_cast<std::size_t>(row) * box.width + column];
                    count += mark == 0;
                    mark = 1;
                }
            }
        }
    }
    return count;
}

// Window pixels of the areas the damage tracker sends, and how many areas.
std::pair<long, long> sent_window_pixels(console::DamageTracker& damage, const Picture& now,
                                         const console::Box& box) {
    damage.take(now.data());
    long pixels = 0;
    for (const console::Box& area : damage.areas()) {
        const Span columns{reach(area.x, console::graphics_width, box.width).first,
                           reach(area.right() - 1, console::graphics_width, box.width).last};
        const Span rows{reach(area.y, console::graphics_height, box.height).first,
                        reach(area.bottom() - 1, console::graphics_height, box.height).last};
        pixels += static_cast<long>(columns.last - columns.first) * (rows.last - rows.first);
    }
    return {pixels, static_cast<long>(damage.areas().size())};
}

void print(const char* what, std::vector<long> counts) {
    long total = 0;
    for (const long count : counts)
        total += count;
    std::sort(counts.begin(), counts.end());
    std::printf("%s: mean %ld median %ld range %ld-%ld\n", what,
                total / static_cast<long>(counts.size()), counts[counts.size() / 2], counts.front(),
                counts.back());
}

void measure(const console::Box& box) {
    constexpr int presentations_per_second = 60;
    constexpr int warm_up = 1000; // frames, past the trail's first round
    constexpr int measured = 60 * presentations_per_second;
    std::vector<unsigned char> marks(static_cast<std::size_t>(box.width) * box.height);
    std::vector<long> counts, sent, areas, runs, fills, values, rows, row_pixels, cheaper;
    console::PixelScaler scaler;
    scaler.lay_out(console::graphics_width, console::graphics_height, box, {},
                   console::vga_palette());
    console::FillPlan plan;
    console::DamageTracker damage;
    damage.resize(console::graphics_width, console::graphics_height);
    // As the window host weighs them.
    damage.set_rectangle_cost(700, box.width * box.height /
                                       (console::graphics_width * console::graphics_height));
    zarnline::start_up();
    for (int i = 0; i < warm_up; ++i)
        zarnline::run_frame();
    Picture shown = console::screen().graphics.pixels;
    damage.take(shown.data());
    long frames = 0;
    for (int presentation = 1; presentation <= measured; ++presentation) {
        const long due = static_cast<long>(presentation) * zarnline::frames_per_second /
                         presentations_per_second;
        for (; frames < due; ++frames)
            zarnline::run_frame();
        const Picture& now = console::screen().graphics.pixels;
        counts.push_back(changed_window_pixels(shown, now, box, marks));
        const auto [pixels, count] = sent_window_pixels(damage, now, box);
        sent.push_back(pixels);
        areas.push_back(count);
        console::plan_fills(scaler, now.data(), damage.runs(), plan);
        runs.push_back(static_cast<long>(damage.runs().size()));
        fills.push_back(static_cast<long>(plan.fills.size()));
        values.push_back(plan.values);
        rows.push_back(static_cast<long>(plan.rows.size()));
        row_pixels.push_back(plan.row_pixels);
        cheaper.push_back(
            console::fills_are_cheaper(plan, scaler, damage.areas(), damage.area_cost()));
        shown = now;
    }
    print("changed window pixels", counts);
    print("window pixels of the areas sent", sent);
    print("areas sent", areas);
    print("runs", runs);
    print("fills", fills);
    print("values", values);
    print("mixed rows", rows);
    print("mixed row pixels", row_pixels);
    print("fills cheaper", cheaper);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_change WIDTH HEIGHT\n");
        return 2;
    }
    const console::Box box = console::fit_centred(std::atoi(argv[1]), std::atoi(argv[2]), 4, 3);
    console::HeadlessHost host;
    console::run(
        host, [&box] { measure(box); }, host.services());
    return 0;
}
