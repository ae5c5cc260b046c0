// zarnline on terminals that tell odd sizes, or stop reading when it crashes: a size is outside
// input and never ends the run, a key and a terminating signal end it at once whatever the
// size, and a crash in the middle of a picture still gives the terminal back.
#include "console/terminal/answer_wait.h"
#include "console/terminal/sequences.h"
#include "tests/support/program_on_pty.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>

namespace {

using namespace std::chrono_literals;
using console::cut_output_end;
using test_support::ProgramOnPty;

#ifdef ZARN_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
// "At once" is measured by a benchmark; here, a bound that only a lost key or signal breaks.
constexpr auto at_once = test_support::promptly;

// Terminals that answer the questions as kitty, a VT340 and tmux would.
const std::string kitty = "\x1b_Gi=31;OK\x1b\\\x1b[?62c";
const std::string kitty_of_10_pixels = "\x1b_Gi=31;OK\x1b\\\x1b[4;10;10t\x1b[?62c";
const std::string vt340 = "\x1b[4;325;800t\x1b[?63;1;2;4;6c";
const std::string tmux = "\x1b[?1;2c";
constexpr std::string_view status_request = "\x1b[5n";

// How many times `text` came in `out`.
int occurrences(const std::string& out, std::string_view text) {
    int found = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++found;
    return found;
}
int kitty_pictures(const std::string& out) {
    return occurrences(out, "\x1b_Ga=T,");
}
int sixel_pictures(const std::string& out) {
    return occurrences(out, "\x1bP0;1;0q");
}

// How many cursor moves went to a row past 99 (`ESC [ rrr ; c H`). By hand: GCC 12 warns
// falsely inside <regex> in the sanitizer build, which then does not compile.
int moves_below_row_99(const std::string& out) {
    const auto digits_from = [&](std::size_t at) {
        std::size_t end = at;
        while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
            ++end;
        return end;
    };
    int found = 0;
    for (auto at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        const std::size_t row_end = digits_from(at + 2);
        if (row_end - (at + 2) < 3 || out[at + 2] == '0' || row_end >= out.size() ||
            out[row_end] != ';')
            continue;
        const std::size_t column_end = digits_from(row_end + 1);
        if (column_end > row_end + 1 && column_end < out.size() && out[column_end] == 'H') ++found;
    }
    return found;
}

struct Size {
    int rows, columns, pixel_width, pixel_height;
};

struct SizeCase {
    const char* name;
    std::string answers;
    Size start;
    Size resized;
    int (*drawn)(const std::string&); // counts what every drawing at the new size holds
};

const SizeCase size_cases[] = {
    {"less than a pixel a cell, answered",
     kitty_of_10_pixels,
     {25, 80, 0, 0},
     {25, 80, 0, 0},
     kitty_pictures},
    {"3 x 3 cells of 1 x 1 pixels", kitty, {25, 80, 800, 400}, {3, 3, 1, 1}, kitty_pictures},
    {"65535 x 65535 cells", tmux, {25, 80, 0, 0}, {65535, 65535, 0, 0}, moves_below_row_99},
    {"kitty in 65535 x 65535 pixels",
     kitty,
     {25, 80, 0, 0},
     {25, 80, 65535, 65535},
     kitty_pictures},
    {"a VT340 of 100000 x 100000 pixels, answered",
     "\x1b[4;100000;100000t\x1b[?63;4c",
     {25, 80, 0, 0},
     {25, 80, 0, 0},
     sixel_pictures},
    {"a VT340 resized to 65535 x 65535 pixels",
     vt340,
     {25, 80, 0, 0},
     {30, 90, 65535, 65535},
     sixel_pictures},
    {"kitty in 65535 x 65535 cells of a pixel",
     kitty,
     {25, 80, 0, 0},
     {65535, 65535, 65535, 65535},
     kitty_pictures},
};

// zarnline started at the case's size, resized, and drawing at the new size: a drawing of the
// expected kind after the resize, and one more after it.
void run_to_resized(ProgramOnPty& terminal, const SizeCase& c) {
    ASSERT_TRUE(test_support::eventually([&] { return terminal.count(status_request) >= 1; }))
        << c.name << ": no drawing";
    const int drawn = c.drawn(terminal.output());
    terminal.resize(c.resized.rows, c.resized.columns, c.resized.pixel_width,
                    c.resized.pixel_height);
    const bool same = c.resized.rows == c.start.rows && c.resized.columns == c.start.columns &&
                      c.resized.pixel_width == c.start.pixel_width &&
                      c.resized.pixel_height == c.start.pixel_height;
    ASSERT_TRUE(test_support::eventually(
        [&] { return c.drawn(terminal.output()) > (same ? 0 : drawn); }, 10s))
        << c.name << ": not drawn at the new size as expected";
    const int requests = terminal.count(status_request);
    ASSERT_TRUE(
        test_support::eventually([&] { return terminal.count(status_request) > requests; }, 10s))
        << c.name << ": no drawing after it";
}

TEST(OddSizes, AKeyEndsTheRunAtOnceWhateverTheSize) {
    for (const SizeCase& c : size_cases) {
        ProgramOnPty terminal(ZARNLINE_PATH, c.start.rows, c.start.columns, c.answers,
                              c.start.pixel_width, c.start.pixel_height);
        run_to_resized(terminal, c);
        terminal.type("q");
        const auto typed = std::chrono::steady_clock::now();
        int status = -1;
        ASSERT_TRUE(terminal.ended(status)) << c.name << ": a key did not end it";
        const auto took = std::chrono::steady_clock::now() - typed;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.name << ": status " << status;
        EXPECT_LT(took, at_once)
            << c.name << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms from the key to the end";
        EXPECT_NE(terminal.all_output().find("\x1b[?1049l"), std::string::npos)
            << c.name << ": the main screen did not come back";
    }
}

TEST(OddSizes, ATerminatingSignalEndsTheRunAtOnceWhateverTheSize) {
    for (const SizeCase& c : size_cases) {
        ProgramOnPty terminal(ZARNLINE_PATH, c.start.rows, c.start.columns, c.answers,
                              c.start.pixel_width, c.start.pixel_height);
        run_to_resized(terminal, c);
        kill(terminal.pid(), SIGTERM);
        const auto sent = std::chrono::steady_clock::now();
        int status = -1;
        ASSERT_TRUE(terminal.ended(status)) << c.name << ": SIGTERM did not end it";
        const auto took = std::chrono::steady_clock::now() - sent;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << c.name << ": status " << status;
        EXPECT_LT(took, at_once) << c.name;
    }
}

// A terminal that answers nothing holds the start-up questions for their whole wait; a
// terminating signal in that wait must not have to sit it out. Here alone the bound is under a
// second: a run that sat the wait out ends within it after the signal, so only a bound well
// inside it tells; half of it is still hundreds of times what the end takes (the benchmark).
TEST(SilentTerminal, ATerminatingSignalInTheStartUpWaitEndsTheRunAtOnce) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        ProgramOnPty terminal(ZARNLINE_PATH, 25, 80, "");
        ASSERT_TRUE(test_support::eventually([&] { return terminal.count("\x1b[c") >= 1; }))
            << "no device attributes question";
        kill(terminal.pid(), signal_number);
        const auto sent = std::chrono::steady_clock::now();
        int status = -1;
        ASSERT_TRUE(terminal.ended(status)) << strsignal(signal_number) << " did not end it";
        const auto took = std::chrono::steady_clock::now() - sent;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << strsignal(signal_number) << ": status " << status;
        EXPECT_LT(took, console::AnswerWait::default_limit / 2)
            << strsignal(signal_number) << ": "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms from the signal to the end";
    }
}

// A terminal stopped while a sixel is on its way (xterm stopped with SIGSTOP, a stalled
// link), and the program crashes or is ended: once the terminal reads again, the picture's
// string is closed and the reset follows it, however long the terminal was away.
TEST(Crash, InAPictureToATerminalThatStoppedReadingStillGivesTheTerminalBack) {
    for (const int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGTERM}) {
        ProgramOnPty terminal(ZARNLINE_PATH, 25, 80, vt340);
        const termios before = terminal.modes_before();
        ASSERT_TRUE(test_support::eventually([&] { return terminal.count("\x1bP") >= 1; }))
            << "no sixel";
        terminal.stop_reading();
        ASSERT_TRUE(test_support::eventually([&] { return terminal.full(); }))
            << "the terminal's buffer never filled";
        kill(terminal.pid(), crash);
        int status = -1;
        ASSERT_TRUE(terminal.ended(status)) << strsignal(crash) << " did not end it";
        // A sanitizer reports SIGSEGV and SIGBUS itself, and exits.
        if (!sanitized || crash == SIGABRT || crash == SIGTERM) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == crash)
                << strsignal(crash) << ": status " << status;
        }
        const std::string out = terminal.all_output();
        const auto sixel = out.rfind("\x1bP");
        ASSERT_NE(sixel, std::string::npos);
        const auto closed = out.find_first_of("\x18\x1b", sixel + 2);
        const auto reset = out.find("\x1b[?1049l", sixel);
        EXPECT_NE(reset, std::string::npos) << strsignal(crash) << ": no reset";
        EXPECT_LT(closed, reset) << strsignal(crash) << ": the sixel was not closed before it";
        termios after{};
        tcgetattr(terminal.slave(), &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << strsignal(crash);
        EXPECT_EQ(after.c_iflag, before.c_iflag) << strsignal(crash);
    }
}

// A terminal that stopped reading (a stalled link, a terminal holding its output) still sends
// keys: one ends the run at once, not once the terminal takes the drawing that filled it, and
// when it reads again the drawing it was inside is ended before the reset.
TEST(StalledTerminal, AKeyEndsTheRunAtOnceAndThePictureIsEndedBeforeTheReset) {
    for (const auto& [name, answers] : {std::pair{"cells", tmux}, std::pair{"sixels", vt340}}) {
        SCOPED_TRACE(name);
        ProgramOnPty terminal(ZARNLINE_PATH, 25, 80, answers);
        termios before{};
        tcgetattr(terminal.slave(), &before);
        ASSERT_TRUE(test_support::eventually([&] { return terminal.count(status_request) >= 1; }))
            << "no drawing";
        terminal.stop_reading();
        ASSERT_TRUE(test_support::eventually([&] { return terminal.full(); }, 10s))
            << "the terminal's buffer never filled";
        terminal.type("q");
        int status = -1;
        ASSERT_TRUE(terminal.ended(status, 3s)) << "the key was not read";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        termios after{};
        tcgetattr(terminal.slave(), &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        const std::string out = terminal.all_output();
        const auto reset = out.rfind("\x1b[?1049l");
        ASSERT_NE(reset, std::string::npos) << "no reset";
        EXPECT_NE(out.rfind(std::string(cut_output_end), reset), std::string::npos)
            << "what was cut off was not ended before the reset";
    }
}

} // namespace
