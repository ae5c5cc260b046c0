// The animation drawn into terminal cells, as the pixel terminal host draws it: 100 frames and
// 30 presentations make one second of animation. Reports the bytes a terminal receives per
// second of animation and the share of one core the drawing takes (output discarded).
#include "console/console.h"
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/model/vga_palette.h"
#include "zarnline/trail.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int presents_per_second = 30;

class CellHost : public console::Host {
  public:
    CellHost(console::PixelStyle style, console::ColourDepth depth, int columns, int rows)
        : presenter_(style, depth, console::vga_palette()), columns_(columns), rows_(rows) {}

    bool open_graphics() override { return true; }
    void screen_changed(const console::ScreenModel&) override {}
    void present(const console::ScreenModel& screen) override {
        const console::PixelPresenter::Previous previous{*rendered_, shown_};
        console::CellGrid next = presenter_.render(screen.graphics, columns_, rows_,
                                                   shown_.columns ? &previous : nullptr);
        bytes_ += console::encode_changes(shown_.columns ? &shown_ : nullptr, next).size();
        shown_ = std::move(next);
        *rendered_ = screen.graphics;
    }
    void pace_frame(const console::ScreenModel& screen, int frames_per_second) override {
        // Presentations spread evenly over the frames, as the pacer spaces them in time.
        const long before = frame_ * presents_per_second / frames_per_second;
        ++frame_;
        if (frame_ * presents_per_second / frames_per_second != before) present(screen);
    }
    std::string poll_key() override { return {}; }
    bool has_keyboard() const override { return false; }
    void wait_key(const console::ScreenModel&) override {}
    void report(const console::ScreenModel&, std::string_view) override {}
    void finish(const console::ScreenModel&) override {}

    std::size_t bytes() const { return bytes_; }

  private:
    console::PixelPresenter presenter_;
    console::CellGrid shown_;
    std::unique_ptr<console::GraphicsScreen> rendered_ =
        std::make_unique<console::GraphicsScreen>();
    int columns_;
    int rows_;
    long frame_ = 0;
    std::size_t bytes_ = 0;
};

void animation_seconds(benchmark::State& state, const CellHost& host) {
    zarnline::start_up();
    // A full trail first: the steady state is what runs for hours.
    for (int frame = 0; frame < 1000; ++frame) {
        console::pace_frame(zarnline::frames_per_second);
        zarnline::run_frame();
    }
    const std::size_t warm = host.bytes();
    for (auto _ : state) {
        for (int frame = 0; frame < zarnline::frames_per_second; ++frame) {
            console::pace_frame(zarnline::frames_per_second);
            zarnline::run_frame();
        }
    }
    state.counters["bytes_per_second"] =
        static_cast<double>(host.bytes() - warm) / static_cast<double>(state.iterations());
    // CPU seconds per second of animation: the share of one core.
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AnimationSecond(benchmark::State& state) {
    const auto style = static_cast<console::PixelStyle>(state.range(0));
    const auto depth = static_cast<console::ColourDepth>(state.range(1));
    CellHost host(style, depth, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    // The same trail on every run, so that runs compare.
    console::Services fixed_clock;
    fixed_clock.time_of_day = [] { return 12 * 3600.0; };
    console::run(
        host, [&] { animation_seconds(state, host); }, fixed_clock);
    const char* const styles[] = {"braille", "half blocks", "ascii"};
    state.SetLabel(std::string(styles[state.range(0)]) +
                   (depth == console::ColourDepth::truecolor ? ", 24-bit" : ", 256 colours"));
}

constexpr int braille = static_cast<int>(console::PixelStyle::braille);
constexpr int half_blocks = static_cast<int>(console::PixelStyle::half_blocks);
constexpr int truecolor = static_cast<int>(console::ColourDepth::truecolor);
constexpr int xterm256 = static_cast<int>(console::ColourDepth::xterm256);

BENCHMARK(BM_AnimationSecond)
    ->ArgNames({"style", "depth", "columns", "rows"})
    ->Args({braille, truecolor, 80, 25})
    ->Args({braille, truecolor, 200, 60})
    ->Args({braille, xterm256, 80, 25})
    ->Args({braille, xterm256, 200, 60})
    ->Args({half_blocks, truecolor, 80, 25})
    ->Args({half_blocks, truecolor, 200, 60})
    ->Args({half_blocks, xterm256, 200, 60})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
