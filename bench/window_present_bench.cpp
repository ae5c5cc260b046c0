#include "console/hosts/window/sdl/sdl_host.h"
#include "console/model/draw_line.h"

#include <SDL.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The cost of one presentation on SDL's offscreen driver: what the program spends, with no
// display server to pay for.
struct OffscreenWindow {
    OffscreenWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        host = console::SdlHost::connect();
        if (!host || !host->open_graphics()) std::abort();
        screen.mode = console::ScreenMode::graphics;
        host->present(screen);
    }
    ~OffscreenWindow() { host->finish(screen); }

    std::unique_ptr<console::SdlHost> host;
    console::ScreenModel screen;
};

// Every pixel changed: all of the picture found, converted and sent.
void full_presentation(benchmark::State& state) {
    OffscreenWindow w;
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64000; ++i)
            w.screen.graphics.pixels[i] = static_cast<std::uint8_t>(i + step);
        ++step;
        w.host->present(w.screen);
    }
}
BENCHMARK(full_presentation)->Unit(benchmark::kMicrosecond);

// One frame of the trail: a new line drawn and the oldest of a short trail erased, then
// presented.
void two_changed_lines(benchmark::State& state) {
    OffscreenWindow w;
    struct Line {
        int x1, y1, x2, y2;
    };
    std::array<Line, 16> trail{};
    int step = 0;
    for (auto _ : state) {
        const int x = (step * 7) % 300;
        const Line line{1 + x, 16 + step % 40, 319 - x / 2, 175 - step % 30};
        console::pixels::draw_line(w.screen.graphics, line.x1, line.y1, line.x2, line.y2,
                                   static_cast<std::uint8_t>(32 + step % 200));
        Line& oldest = trail[step % trail.size()];
        console::pixels::draw_line(w.screen.graphics, oldest.x1, oldest.y1, oldest.x2, oldest.y2,
                                   0);
        oldest = line;
        w.host->present(w.screen);
        ++step;
    }
}
BENCHMARK(two_changed_lines)->Unit(benchmark::kMicrosecond);

void nothing_changed(benchmark::State& state) {
    OffscreenWindow w;
    for (auto _ : state)
        w.host->present(w.screen);
}
BENCHMARK(nothing_changed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
