// zarnline drawing on terminals that answer its questions in different ways, each way of
// pacing the drawings: by the status request, by the cursor position, by none (a terminal
// that answers nothing), and by a status answer 0.8 s late. Reports the pictures the terminal
// gets a second and the time from a key to the program's end. The program is the one built
// here, or the one ZARN_BENCH_PROGRAM names (to compare with another build).
#include "tests/support/scripted_terminal.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::Answer;
using test_support::Clock;
using test_support::ScriptedTerminal;

constexpr auto drawing_for = 2s;

const char* program() {
    const char* chosen = std::getenv("ZARN_BENCH_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : ZARNLINE_PATH;
}

int count(const std::string& out, std::string_view text) {
    int found = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++found;
    return found;
}

void paced(benchmark::State& state, const std::vector<Answer>& script) {
    double pictures = 0;
    double key_to_end = 0;
    for (auto _ : state) {
        ScriptedTerminal terminal(script);
        if (!terminal.opened()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        terminal.start(program(), "xterm-256color");
        if (!terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026l"); }, 5s)) {
            state.SkipWithError("no picture");
            return;
        }
        const int before = count(terminal.taken(), "\x1b[?2026l");
        std::this_thread::sleep_for(drawing_for);
        pictures += count(terminal.taken(), "\x1b[?2026l") - before;
        // Due at once: the terminal writes what is due in order, and nothing else is.
        const auto pressed = Clock::now();
        terminal.send("q", true);
        if (terminal.exit_status(5s) == -1) {
            state.SkipWithError("a key did not end it");
            return;
        }
        key_to_end += std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["pictures_per_second"] =
        pictures / runs / std::chrono::duration<double>(drawing_for).count();
    state.counters["key_to_end_ms"] = key_to_end / runs;
}

const Answer attributes{"\x1b[c", "\x1b[?62;22c"};
const Answer cursor{"\x1b[6n", "\x1b[2;2R"};

void ByTheStatusRequest(benchmark::State& state) {
    paced(state, {{"\x1b[5n", "\x1b[0n"}, attributes, cursor});
}
void ByTheCursorPosition(benchmark::State& state) {
    paced(state, {attributes, cursor});
}
void ByTheCursorPositionAloneWithoutUtf8(benchmark::State& state) {
    paced(state, {{"\x1b[6n", "\x1b[2;3R"}});
}
void ByNoneOnATerminalThatAnswersNothing(benchmark::State& state) {
    paced(state, {});
}
void ByTheStatusRequestAnswered800MsLate(benchmark::State& state) {
    paced(state, {{"\x1b[5n", "\x1b[0n", 800ms},
                  {"\x1b[c", "\x1b[?62;22c", 800ms},
                  {"\x1b[6n", "\x1b[2;2R", 800ms}});
}

BENCHMARK(ByTheStatusRequest)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ByTheCursorPosition)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ByTheCursorPositionAloneWithoutUtf8)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ByNoneOnATerminalThatAnswersNothing)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ByTheStatusRequestAnswered800MsLate)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
