// Frames per second of the animation on the headless host: the work of the frame itself,
// with no presentation and no pacing.
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "zarnline/trail.h"

#include <benchmark/benchmark.h>

namespace {

void frames(benchmark::State& state) {
    zarnline::start_up();
    for (auto _ : state)
        zarnline::run_frame();
}

void BM_HeadlessFrame(benchmark::State& state) {
    console::HeadlessHost host;
    console::run(
        host, [&state] { frames(state); }, host.services());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame);

} // namespace

BENCHMARK_MAIN();
