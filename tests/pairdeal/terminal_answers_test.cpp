// pairDeal on a pseudo-terminal whose far end answers its questions as a scripted terminal
// does: the board is drawn as the terminal shows it, whatever the environment said, and a
// terminal that answers nothing holds the deal up only for the answers' bounded wait.
#include "console/terminal/answer_wait.h"
#include "tests/support/scripted_terminal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::Answer;
using test_support::Clock;
using test_support::ScriptedTerminal;

const std::string block = "\xe2\x96\x88";

// pairDeal run to its end in a folder of its own on `terminal`, as TERM `term`; what it wrote
// to the terminal, from the first question on, and how long its deal took from that question
// to the board's last number.
struct Deal {
    std::string out;
    int status = -1;
    Clock::duration to_the_board{};
};

Deal deal_on(ScriptedTerminal& terminal, const char* term) {
    const std::filesystem::path before = std::filesystem::current_path();
    char folder[] = "/tmp/pairdeal-answers-XXXXXX";
    Deal run;
    if (mkdtemp(folder) == nullptr) return run;
    std::filesystem::current_path(folder);
    terminal.start(PAIRDEAL_PATH, term);
    const bool asked =
        terminal.wait_for([&] { return terminal.took_locked("\x1b[6n"); }, test_support::patiently);
    const auto at = Clock::now();
    if (asked &&
        terminal.wait_for([&] { return terminal.took_locked(" 40 "); }, test_support::patiently))
        run.to_the_board = Clock::now() - at;
    run.status = terminal.exit_status(test_support::patiently);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    run.out = terminal.taken();
    return run;
}

bool ended_well(const Deal& run) {
    return run.status != -1 && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The board as drawn: what follows the questions.
std::string board(const Deal& run) {
    const std::size_t asked = run.out.find("\x1b[6n");
    return asked == std::string::npos ? std::string() : run.out.substr(asked);
}

// A terminal that shows UTF-8 as Latin-1 and answers nothing but the cursor position, two
// columns on from the two-byte character: the board goes without UTF-8, its blocks as blanks
// on their colours, and the deal waits for that answer alone.
TEST(PairDealTerminalAnswers, ATerminalWithoutUtf8GetsTheBoardWithoutUtf8) {
    ScriptedTerminal terminal(std::vector<Answer>{{"\x1b[6n", "\x1b[2;3R"}});
    ASSERT_TRUE(terminal.opened());
    const Deal run = deal_on(terminal, "xterm-256color");
    EXPECT_TRUE(ended_well(run)) << "status " << run.status;
    const std::string drawn = board(run);
    ASSERT_NE(drawn.find(" 40 "), std::string::npos) << "no board";
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    })) << "UTF-8 drawn for a terminal that shows it as Latin-1";
    // A deal that sat out the limit shows its board the whole limit after its question, less
    // the moment the question took to reach here; one that stops at the answer takes a few
    // milliseconds (bench/start_cost.py has the figure). Nine tenths of the limit tell the two
    // apart and leave over a second to a loaded machine.
    EXPECT_LT(run.to_the_board, console::AnswerWait::default_limit * 9 / 10)
        << "the deal sat out the answers' limit";
}

// TERM names a terminfo entry of 8 colours (as mlterm's and xterm's do), and the terminal says
// it has 256, by its palette or by XTGETTCAP: the cards' bright blocks are blanks on bright
// backgrounds, not block characters, which leave seams where the font draws them short. Where
// it says nothing of its colours, the 8 colours stand. The UTF-8 it decodes stays.
TEST(PairDealTerminalAnswers, ColoursTheTerminalTellsOfDecideHowTheBlocksAreDrawn) {
    const Answer attributes{"\x1b[c", "\x1b[?63;1;22c"};
    const Answer position{"\x1b[6n", "\x1b[2;2R"};
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool blanks; // the bright blocks as blanks on their colour
    };
    // The scripted terminal answers what one read took in the order of its script: the colours
    // come first, as a terminal answers them before the device attributes asked after them.
    for (const Case& c : {
             Case{"palette",
                  {{"\x1b]4;255;?", "\x1b]4;255;rgb:ee/ee/ee\x1b\\"}, attributes, position},
                  true},
             Case{"capability",
                  {{"\x1bP+q436f", "\x1bP1+r436f=323536\x1b\\"}, attributes, position},
                  true},
             Case{"nothing_of_its_colours", {attributes, position}, false},
         }) {
        SCOPED_TRACE(c.name);
        ScriptedTerminal terminal(c.answers);
        ASSERT_TRUE(terminal.opened());
        const Deal run = deal_on(terminal, "xterm");
        EXPECT_TRUE(ended_well(run)) << "status " << run.status;
        const std::string drawn = board(run);
        ASSERT_NE(drawn.find(" 40 "), std::string::npos) << "no board";
        EXPECT_EQ(drawn.find(block) == std::string::npos, c.blanks);
        EXPECT_EQ(drawn.find("103m") != std::string::npos, c.blanks) << "bright yellow grounds";
        EXPECT_EQ(drawn.find("\x1b_G"), std::string::npos) << "asked about images";
    }
}

// A terminal that answers nothing at all: the deal goes on once the wait for answers is over,
// as the locale says (UTF-8), and ends by itself.
TEST(PairDealTerminalAnswers, ATerminalThatAnswersNothingStillGetsItsBoard) {
    ScriptedTerminal terminal(std::vector<Answer>{});
    ASSERT_TRUE(terminal.opened());
    const Deal run = deal_on(terminal, "xterm-256color");
    EXPECT_TRUE(ended_well(run)) << "status " << run.status;
    EXPECT_NE(board(run).find(" 40 "), std::string::npos) << "no board";
    EXPECT_LT(run.to_the_board, 5s) << "the wait for answers is not bounded";
    EXPECT_TRUE(terminal.left_for_the_shell().empty());
}

} // namespace
