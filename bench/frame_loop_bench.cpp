// Frames per second of the animation on the headless host: the work of the frame itself,
// with no presentation and no pacing.
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "zarnline/trail.h"

#include <benchmark/benchmark.h>

namespace {

benchmark::State* current_state = nullptr;

void frames() {
    zarnline::start_up();
    for (auto _ : *current_state)
        zarnline::run_frame();
}

void BM_HeadlessFrame(benchmark::State& state) {
    console::HeadlessHost host;
    current_state = &state;
    console::run(host, frames);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame);

} // namespace

BENCHMARK_MAIN();
