// How soon zarnline gives the terminal back: from a key (or SIGTERM) to the main screen come back
// and the process gone, on a terminal that reads at once and over a link of 115,200 bit/s. The
// tests only bound this at seconds, to hold on a loaded machine; the figure itself is here.
// Usage: key_to_screen_bench ZARNLINE [benchmark options]; run on an idle machine.
#include "tests/support/launcher.h"
#include "tests/support/program_on_pty.h"
#include "tests/support/slow_terminal.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* zarnline = nullptr;

// A terminal that reads at once and answers as kitty does.
const std::string kitty = "\x1b_Gi=31;OK\x1b\\\x1b[?62c";

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// zarnline on a local terminal, a while into its animation; then a key, or a signal.
void ends_on_a_local_terminal(benchmark::State& state, bool by_signal) {
    for (auto _ : state) {
        test_support::ProgramOnPty terminal(zarnline, 25, 80, kitty);
        if (!test_support::eventually([&] { return terminal.count("\x1b_Ga=T,") >= 3; })) {
            state.SkipWithError("zarnline did not draw");
            return;
        }
        const auto start = Clock::now();
        if (by_signal) {
            kill(terminal.pid(), SIGTERM);
        } else {
            terminal.type("q");
        }
        int status = 0;
        if (!terminal.ended(status)) {
            state.SkipWithError("zarnline did not end");
            return;
        }
        state.SetIterationTime(seconds_since(start));
    }
}
void BM_KeyOnALocalTerminal(benchmark::State& state) {
    ends_on_a_local_terminal(state, false);
}
void BM_SignalOnALocalTerminal(benchmark::State& state) {
    ends_on_a_local_terminal(state, true);
}

// zarnline over the slow link, two seconds into its animation (the link full), then a key: the
// time until the main screen has come back over the link and the process is gone.
void BM_KeyOverASlowLink(benchmark::State& state) {
    for (auto _ : state) {
        int master = -1, slave = -1;
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        test_support::Child child = test_support::start_on_terminal(
            slave, {{zarnline}, test_support::terminal_environment().set("COLORTERM", "truecolor")},
            {master});
        test_support::SlowTerminal terminal(master);
        const bool drew = terminal.carry_until("\x1b[?1049h", test_support::patiently);
        terminal.carry(2000ms);
        const auto start = Clock::now();
        int status = 0;
        bool ended = !drew || write(master, "q", 1) != 1;
        while (!ended && seconds_since(start) < 10) {
            terminal.carry(1ms);
            ended = terminal.took("\x1b[?1049l") && child.ended(status, 0ms);
        }
        const double took = seconds_since(start);
        close(master);
        close(slave);
        if (!drew || !ended) {
            state.SkipWithError("zarnline did not draw, or did not end");
            return;
        }
        state.SetIterationTime(took);
    }
}

BENCHMARK(BM_KeyOnALocalTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SignalOnALocalTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeyOverASlowLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ZARNLINE [benchmark options]\n", argv[0]);
        return 2;
    }
    zarnline = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
