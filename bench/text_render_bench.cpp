// What the text presenter writes for pairDeal's board: the whole board once, one card turned
// over, and nothing changed; bytes per draw alongside the time.
#include "console/hosts/headless/headless_host.h"
#include "console/hosts/text/text_presenter.h"
#include "pairdeal/deal.h"

#include <benchmark/benchmark.h>

namespace {

// Plays the whole program through on a headless host and returns a copy of the text screen it
// leaves, so the draws below work on a real board.
console::TextScreen final_board() {
    console::HeadlessHost host;
    console::run(host, pairdeal::pairdeal_main, host.services());
    return console::screen().text;
}

const console::TerminalCharacters& glyphs() {
    static const console::TerminalCharacters utf8("UTF-8");
    return utf8;
}

void BM_FullBoard(benchmark::State& state) {
    const console::TextScreen board = final_board();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh record of what is shown makes every iteration draw the whole board; one kept
        // across iterations would leave nothing to write after the first.
        console::ShownText shown;
        bytes = console::render_text(board, shown, 25, 80, glyphs()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullBoard);

void BM_OneCardChanged(benchmark::State& state) {
    console::TextScreen board = final_board();
    console::ShownText shown;
    // This untimed draw fills `shown`, so the loop pays only for the differences.
    console::render_text(board, shown, 25, 80, glyphs());
    std::size_t bytes = 0;
    bool flipped = false;
    for (auto _ : state) {
        // Toggling makes all 20 cells (4 rows by 5 columns) differ from the last draw in every
        // iteration.
        flipped = !flipped;
        for (int row = 2; row <= 5; ++row)
            for (int column = 5; column <= 9; ++column)
                board.at(row, column).code = flipped ? ' ' : 0xDB;
        bytes = console::render_text(board, shown, 25, 80, glyphs()).size();
        benchmark::DoNotOptimize(bytes);
    }
    // Bytes of the last draw alone: blanks after an odd number of iterations, blocks after an even
    // one.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCardChanged);

void BM_NothingChanged(benchmark::State& state) {
    const console::TextScreen board = final_board();
    console::ShownText shown;
    console::render_text(board, shown, 25, 80, glyphs());
    for (auto _ : state)
        benchmark::DoNotOptimize(console::render_text(board, shown, 25, 80, glyphs()));
}
BENCHMARK(BM_NothingChanged);

} // namespace

BENCHMARK_MAIN();
