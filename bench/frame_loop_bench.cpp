// Frames per second of the animation on the headless host: the work of the frame itself, with
// no presentation and no pacing; then the frame with the console's pacing around it, on the
// headless host (unpaced) and on the terminal host (a pseudo-terminal answering like tmux,
// frames at their 100 a second), where the CPU time of a frame is what counts.
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/hosts/pixel/pixel_terminal_host.h"
#include "zarnline/trail.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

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

void paced_frames(benchmark::State& state) {
    console::open_graphics_screen();
    zarnline::start_up();
    for (auto _ : state) {
        console::pace_frame(zarnline::frames_per_second);
        zarnline::run_frame();
    }
}

void BM_PacedHeadlessFrame(benchmark::State& state) {
    console::HeadlessHost host;
    console::run(
        host, [&state] { paced_frames(state); }, host.services());
}
BENCHMARK(BM_PacedHeadlessFrame);

// A pseudo-terminal read to its end, answering the status requests at once, as tmux does.
class AnsweringTerminal {
  public:
    AnsweringTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        answer("\x1b[?1;2c"); // the device attributes, for the start-up questions
        reader_ = std::thread([this] { read_all(); });
    }
    ~AnsweringTerminal() {
        done_ = true;
        close(slave_);
        reader_.join();
        close(master_);
    }
    int slave() const { return slave_; }

  private:
    void answer(const char* text) {
        [[maybe_unused]] const ssize_t ignored = write(master_, text, std::string(text).size());
    }
    void read_all() {
        char bytes[65536];
        std::string tail;
        while (!done_) {
            const ssize_t count = read(master_, bytes, sizeof bytes);
            if (count <= 0) break;
            tail += std::string(bytes, static_cast<std::size_t>(count));
            for (auto at = tail.find("\x1b[5n"); at != std::string::npos;
                 at = tail.find("\x1b[5n", at + 1))
                answer("\x1b[0n");
            tail = tail.substr(tail.size() > 3 ? tail.size() - 3 : 0);
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> done_{false};
    std::thread reader_;
};

void BM_TerminalFrame(benchmark::State& state) {
    AnsweringTerminal terminal;
    console::PixelTerminalHost host(
        terminal.slave(), terminal.slave(),
        console::capabilities_of({"UTF-8", "tmux-256color", nullptr, nullptr}));
    console::Services fixed_clock;
    fixed_clock.time_of_day = [] { return 12 * 3600.0; };
    console::run(
        host, [&state] { paced_frames(state); }, fixed_clock);
}
BENCHMARK(BM_TerminalFrame)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
