#include "console/hosts/window/common/damage_tracker.h"
#include "console/hosts/window/common/fill_plan.h"
#include "console/model/draw_line.h"
#include "console/model/letterbox.h"
#include "console/model/vga_palette.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace console;

// A trail like the program's: each step draws a new line and erases the oldest of 749, so the
// damage of a step is two long lines.
struct Trail {
    struct Line {
        int x1, y1, x2, y2;
    };
    std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>();
    std::array<Line, 749> lines{};
    int step = 0;

    void advance() {
        const int x = (step * 7) % 300;
        const Line line{1 + x, (step * 13) % 200, 319 - x / 2, 199 - (step * 5) % 200};
        pixels::draw_line(*screen, line.x1, line.y1, line.x2, line.y2,
                          static_cast<std::uint8_t>(32 + step % 200));
        Line& oldest = lines[static_cast<std::size_t>(step) % lines.size()];
        pixels::draw_line(*screen, oldest.x1, oldest.y1, oldest.x2, oldest.y2, 0);
        oldest = line;
        ++step;
    }
};

// What the program spends finding what a step of the trail changed, without planning it.
void damage_of_a_step(benchmark::State& state) {
    Trail trail;
    DamageTracker damage;
    damage.resize(graphics_width, graphics_height);
    for (auto _ : state) {
        trail.advance();
        damage.take(trail.screen->pixels.data());
        benchmark::DoNotOptimize(damage.runs().data());
    }
}
BENCHMARK(damage_of_a_step)->Unit(benchmark::kMicrosecond);

// Finding and planning a step's changes in a window of the given size: every run filled with
// its mixed rows (plan_fills), or each area its cheaper way (plan_changes).
template <bool by_area> void plan_of_a_step(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    PixelScaler scaler;
    scaler.lay_out(graphics_width, graphics_height, fit_centred(width, height, 4, 3), {},
                   vga_palette());
    Trail trail;
    DamageTracker damage;
    damage.resize(graphics_width, graphics_height);
    damage.set_rectangle_cost(700, width * height / (graphics_width * graphics_height));
    FillPlan plan;
    long requests = 0;
    for (auto _ : state) {
        trail.advance();
        damage.take(trail.screen->pixels.data());
        if constexpr (by_area) {
            plan_changes(scaler, trail.screen->pixels.data(), damage, plan);
        } else {
            plan_fills(scaler, trail.screen->pixels.data(), damage.runs(), plan);
        }
        requests += 2L * plan.values + static_cast<long>(plan.rows.size() + plan.boxes.size());
    }
    state.counters["requests"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kAvgIterations);
}
BENCHMARK_TEMPLATE(plan_of_a_step, false)
    ->Args({960, 720})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(plan_of_a_step, true)
    ->Args({960, 720})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
