#include "draw_line.h"
#include "window_host.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The cost of one presentation on SDL's offscreen driver: what the program spends, with no
// display server to pay for.
struct OffscreenWindow {
    OffscreenWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        host = console::WindowHost::connect();
        if (!host || !host->open_graphics()) std::abort();
        screen.mode = console::ScreenMode::graphics;
        host->present(screen);
    }
    ~OffscreenWindow() { host->finish(screen); }

    std::unique_ptr<console::WindowHost> host;
    console::ScreenModel screen;
};

void full_presentation(benchmark::State& state) {
    OffscreenWindow w;
    for (int i = 0; i < 64000; ++i)
        w.screen.graphics.pixels[i] = static_cast<std::uint8_t>(i);
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.windowID = SDL_GetWindowID(w.host->window());
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    for (auto _ : state) {
        SDL_PushEvent(&expose);
        w.host->present(w.screen);
    }
}
BENCHMARK(full_presentation)->Unit(benchmark::kMicrosecond);

// One frame of the trail: a line drawn, one erased, then presented.
void two_changed_lines(benchmark::State& state) {
    OffscreenWindow w;
    int step = 0;
    for (auto _ : state) {
        const int x = step % 300;
        console::draw_line(w.screen.graphics, 1 + x, 16, 319 - x, 175,
                           static_cast<std::uint8_t>(32 + step % 200));
        console::draw_line(w.screen.graphics, x, 175, 300 - x, 16, 0);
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
