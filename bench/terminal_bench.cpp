// The animation drawn on a terminal, as the pixel terminal host draws it (cells, kitty images or
// sixels): 100 frames and 30 presentations make one second of animation. Reports the bytes a
// terminal receives per second of animation and the share of one core the drawing takes (output
// discarded).
#include "console/console.h"
#include "console/hosts/pixel/kitty_image.h"
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/hosts/pixel/sixel_image.h"
#include "console/model/vga_palette.h"
#include "console/terminal/cell_encoder.h"
#include "zarnline/trail.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int presents_per_second = 30;

// What every drawing host of the benchmark shares: the pacing, and no keys.
class BenchHost : public console::Host {
  public:
    bool open_graphics() override { return true; }
    void screen_changed(const console::ScreenModel&) override {}
    // Unpaced, so every frame comes here: presentations spread evenly over the frames, as the
    // console's pacing spaces them in time.
    void present(const console::ScreenModel& screen) override {
        constexpr long frames_per_second = zarnline::frames_per_second;
        const long before = frame_ * per_second_ / frames_per_second;
        ++frame_;
        if (frame_ * per_second_ / frames_per_second != before) draw(screen);
    }
    std::string poll_key() override { return {}; }
    bool has_keyboard() const override { return false; }
    void wait_key(const console::ScreenModel&) override {}
    void report(const console::ScreenModel&, std::string_view) override {}
    void finish(const console::ScreenModel&) override {}

    std::size_t bytes() const { return bytes_; }
    void present_per_second(int count) { per_second_ = count; }

  protected:
    virtual void draw(const console::ScreenModel& screen) = 0;

    long frame_ = 0;
    long per_second_ = presents_per_second;
    std::size_t bytes_ = 0;
};

class CellHost : public BenchHost {
  public:
    CellHost(console::PixelStyle style, console::ColourDepth depth, int columns, int rows)
        : presenter_(style, depth, console::vga_palette()), columns_(columns), rows_(rows) {}

    void draw(const console::ScreenModel& screen) override {
        presenter_.render(screen.graphics, columns_, rows_, shown_.columns ? &rendered_ : nullptr,
                          shown_, unsent_);
        bytes_ +=
            console::encode_unsent(shown_, unsent_, std::numeric_limits<int>::max(), characters_)
                .size();
        rendered_ = screen.graphics.mark();
    }

  private:
    console::PixelPresenter presenter_;
    const console::TerminalCharacters characters_{"UTF-8"};
    console::CellGrid shown_;
    console::CellMarks unsent_;
    console::GraphicsScreen::Mark rendered_;
    int columns_;
    int rows_;
};

// Kitty images or sixels, on cells of `cell_width` x `cell_height` pixels.
class PictureHost : public BenchHost {
  public:
    PictureHost(bool kitty, int columns, int rows, int cell_width = 8, int cell_height = 16)
        : kitty_(kitty), columns_(columns), rows_(rows),
          layout_(console::sixel_layout(columns, rows, columns * cell_width, rows * cell_height)) {}

    // Drawings so far; the bytes of the last, and of the whole picture for it once asked.
    long drawings() const { return drawings_; }
    std::size_t last_change() const { return last_change_; }
    std::size_t last_whole() const { return last_whole_; }
    void measure_whole() { measure_whole_ = true; }

    void draw(const console::ScreenModel& screen) override {
        // Sixels wait while the host's byte rate says the terminal is still busy.
        if (!kitty_ && frame_ < free_at_frame_) return;
        const std::size_t before = bytes_;
        const console::GraphicsScreen* previous = shown_ ? rendered_.get() : nullptr;
        if (kitty_) {
            bytes_ +=
                previous
                    ? console::kitty_changes(*previous, screen.graphics, console::vga_palette())
                          .size()
                    : console::kitty_whole_picture(screen.graphics, console::vga_palette(),
                                                   console::kitty_cells(columns_, rows_, 8, 16))
                          .size();
        } else {
            bytes_ +=
                console::sixel_changes(previous, screen.graphics, console::vga_palette(), layout_)
                    .size();
        }
        ++drawings_;
        last_change_ = bytes_ - before;
        if (measure_whole_) {
            last_whole_ =
                console::sixel_changes(nullptr, screen.graphics, console::vga_palette(), layout_)
                    .size();
        }
        *rendered_ = screen.graphics;
        shown_ = true;
        free_at_frame_ = frame_ + static_cast<long>((bytes_ - before) / sixel_bytes_per_frame);
    }

  private:
    bool kitty_;
    int columns_;
    int rows_;
    console::SixelLayout layout_;
    bool shown_ = false;
    long free_at_frame_ = 0;
    long drawings_ = 0;
    std::size_t last_change_ = 0;
    std::size_t last_whole_ = 0;
    bool measure_whole_ = false;
    // The host's limit of 1 MB a second, at 100 frames a second.
    static constexpr std::size_t sixel_bytes_per_frame = 10'000;
    std::unique_ptr<console::GraphicsScreen> rendered_ =
        std::make_unique<console::GraphicsScreen>();
};

void animation_seconds(benchmark::State& state, const BenchHost& host) {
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

void BM_PictureSecond(benchmark::State& state) {
    const bool kitty = state.range(0) == 1;
    PictureHost host(kitty, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!kitty) host.present_per_second(12); // the host's most for sixels
    console::Services fixed_clock;
    fixed_clock.time_of_day = [] { return 12 * 3600.0; };
    console::run(
        host, [&] { animation_seconds(state, host); }, fixed_clock);
    state.SetLabel(kitty ? "kitty" : "sixel, 8 x 16 cells");
}

// One sixel drawing of the running trail against the whole picture, at xterm's 6 x 13-pixel
// cells and at 8 x 16: at 30 drawings a second (100 frames a second: a change of three or four
// frames), and at the host's 12 sixel drawings a second (eight or nine frames).
void BM_SixelChange(benchmark::State& state) {
    PictureHost host(false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    host.present_per_second(static_cast<int>(state.range(4)));
    console::Services fixed_clock;
    fixed_clock.time_of_day = [] { return 12 * 3600.0; };
    double changes = 0, wholes = 0, drawings = 0;
    console::run(
        host,
        [&] {
            zarnline::start_up();
            for (int frame = 0; frame < 1000; ++frame) {
                console::pace_frame(zarnline::frames_per_second);
                zarnline::run_frame();
            }
            host.measure_whole();
            // Ten seconds of drawings at every iteration, each drawing measured on its own.
            for (auto _ : state) {
                for (int frame = 0; frame < 10 * zarnline::frames_per_second; ++frame) {
                    const long before = host.drawings();
                    console::pace_frame(zarnline::frames_per_second);
                    zarnline::run_frame();
                    if (host.drawings() == before) continue;
                    changes += static_cast<double>(host.last_change());
                    wholes += static_cast<double>(host.last_whole());
                    ++drawings;
                }
            }
        },
        fixed_clock);
    state.counters["change_bytes"] = changes / drawings;
    state.counters["whole_bytes"] = wholes / drawings;
    state.counters["change_share"] = changes / wholes;
}

// One whole kitty picture of the running trail, as a terminal that takes no edits gets it at
// every drawing: at the screen's own size (scale 0, stretched by the terminal) and at whole
// multiples shown pixel for pixel. Bytes per picture, and the time to make one.
void BM_KittyWholePicture(benchmark::State& state) {
    class NullHost : public BenchHost {
        void draw(const console::ScreenModel&) override {}
    } host;
    console::Services fixed_clock;
    fixed_clock.time_of_day = [] { return 12 * 3600.0; };
    const int scale = static_cast<int>(state.range(0));
    const console::KittyPlacement where{{0, 0, 80, 25}, scale};
    std::size_t bytes = 0;
    console::run(
        host,
        [&] {
            zarnline::start_up();
            for (int frame = 0; frame < 1000; ++frame)
                zarnline::run_frame();
            for (auto _ : state) {
                const std::string picture = console::kitty_whole_picture(
                    console::screen().graphics, console::vga_palette(), where);
                bytes = picture.size();
                benchmark::DoNotOptimize(picture.data());
            }
        },
        fixed_clock);
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_KittyWholePicture)
    ->ArgNames({"scale"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SixelChange)
    ->ArgNames({"columns", "rows", "cell_width", "cell_height", "drawings"})
    ->Args({100, 36, 6, 13, 30})
    ->Args({200, 60, 6, 13, 30})
    ->Args({80, 25, 8, 16, 30})
    ->Args({100, 36, 6, 13, 12})
    ->Args({200, 60, 6, 13, 12})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PictureSecond)
    ->ArgNames({"kitty", "columns", "rows"})
    ->Args({1, 80, 25})
    ->Args({1, 200, 60})
    ->Args({0, 80, 25})
    ->Args({0, 200, 60})
    ->Unit(benchmark::kMillisecond);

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
