/*
 * Runs small console programs through `console::run` on a `TextTerminalHost` and judges the bytes
 * that come out. The host is given either plain files or the slave side of a pty. Most of the pty
 * output is replayed into a 25 by 80 `VirtualTerminal`, whose cells are then compared with the
 * screen model or with expected text. Where the host lives in an inner block or a thread, that
 * ends before the output is collected, so what the host writes on destruction is judged too. The
 * programs are plain functions that capture nothing, so they share `slave_fd`,
 * `modes_while_running` and `pause_step` with the tests at namespace level.
 */
#include "console/console.h"
#include "console/hosts/text/text_presenter.h"
#include "console/hosts/text/text_terminal_host.h"
#include "console/system/signals.h"
#include "tests/console/hosts/text/text_screen_checks.h"
#include "tests/support/pty.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using console::render_text;
using console::ShownText;
using console::TerminalCharacters;
using namespace std::chrono_literals;
using test_support::Pty;
using test_support::VirtualTerminal;
using text_checks::ansi;
using text_checks::expect_terminal_shows;

// A file to stand for standard output, and /dev/null for input.
struct PlainFiles {
    // `mkstemp` replaces the X's in place, and members are initialised in the order they are
    // declared. The name must therefore stay above `out`; the destructor and `written` use the
    // finished name.
    char name[32] = "/tmp/text-host-XXXXXX";
    int out = mkstemp(name);
    int in = open("/dev/null", O_RDONLY);
    ~PlainFiles() {
        close(out);
        close(in);
        unlink(name);
    }
    // Opens the file anew by name, because the offset of `out` stands after whatever the host
    // wrote. The new descriptor starts at byte 0, and the loop ends at the end of the file or on a
    // read error.
    std::string written() const {
        std::string text;
        char buffer[4096];
        ssize_t count;
        int fd = open(name, O_RDONLY);
        while ((count = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        close(fd);
        return text;
    }
};

void print_and_fail() {
    console::set_colour(14, 1);
    console::move_cursor(3, 5);
    console::print_text("\xDB\xDB ok", false);
    // No such colour exists, so the call fails and the run ends with status 1 and a report naming
    // `set_colour`.
    console::set_colour(99);
}

TEST(TextTerminalHost, OffATerminalPrintsTheScreenWithItsReportAsText) {
    PlainFiles files;
    int status;
    {
        console::TextTerminalHost host(files.in, files.out);
        EXPECT_FALSE(host.has_keyboard());
        EXPECT_FALSE(host.open_graphics());
        status = console::run(host, print_and_fail);
    }
    EXPECT_EQ(status, 1);
    // Row 3, column 5 becomes two line feeds and four spaces, and each 0xDB byte becomes the three
    // UTF-8 bytes of a full block. The colours leave no trace in the text.
    EXPECT_EQ(files.written(),
              "\n\n    \xE2\x96\x88\xE2\x96\x88 ok\nIllegal function call in set_colour\n");
}

// Typed at a terminal with the output to a file: the terminal is asked nothing (it would answer
// into the shell's input), and the file gets the same text.
TEST(TextTerminalHost, OutputToAFileAsksTheTerminalNothing) {
    PlainFiles files;
    Pty pty;
    ASSERT_TRUE(pty.opened());
    {
        console::TextTerminalHost host(pty.slave(), files.out);
        console::run(host, print_and_fail);
    }
    EXPECT_EQ(pty.finish(), "");
    EXPECT_EQ(files.written(),
              "\n\n    \xE2\x96\x88\xE2\x96\x88 ok\nIllegal function call in set_colour\n");
}

// Set before the program starts, on whichever thread it runs, so that `board_program` can ask for
// the modes of the right terminal.
int slave_fd;
termios modes_while_running{};

void board_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::move_cursor(20, 70);
    console::print_text("\xDB\xC4 end", true);
    console::check_break();
    // Has to come after the drawing calls, when the host has changed the modes, and before the
    // program returns, when they are put back.
    tcgetattr(slave_fd, &modes_while_running);
}

TEST(TextTerminalHost, OnATerminalDrawsTheModelAndRestoresEveryMode) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    termios before{};
    tcgetattr(pty.slave(), &before);
    slave_fd = pty.slave();
    // Lets the block and the rule go out as UTF-8, so the terminal's cells can equal the model's
    // Unicode characters. It holds for the host's whole life and is removed afterwards so that
    // later tests do not inherit it.
    setenv("LC_ALL", "C.UTF-8", 1);
    int status;
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        EXPECT_TRUE(host.has_keyboard());
        status = console::run(host, board_program);
    }
    unsetenv("LC_ALL");
    termios after{};
    tcgetattr(pty.slave(), &after);
    const std::string output = pty.finish();
    EXPECT_EQ(status, 0);

    EXPECT_EQ(modes_while_running.c_lflag & ECHO, 0u);
    // With ISIG left on, the terminal driver still turns Ctrl+C and Ctrl+Z into signals.
    EXPECT_NE(modes_while_running.c_lflag & ISIG, 0u);
    EXPECT_EQ(modes_while_running.c_iflag & IXON, 0u) << "the program reads the pause key";
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    // The pty turns line feeds into CR LF on the way out, as a terminal does.
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    expect_terminal_shows(vt, console::screen().text);
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.unknown_sequences(), 0);
    // The program's text ended on row 20, so the shell's prompt starts on the row below it, which
    // needs no scrolling on 25 rows.
    EXPECT_EQ(vt.cursor_row(), 21);
    EXPECT_EQ(vt.cursor_column(), 1);
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(vt.autowrap());
    EXPECT_FALSE(vt.alternate_screen());
    EXPECT_EQ(vt.current_foreground(), -1); // the prompt comes back in the user's colours
    EXPECT_EQ(vt.current_background(), -1);
}

TEST(TextTerminalHost, HeldAtTheEndTheScreenStaysWithItsNoteUntilAKey) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    slave_fd = pty.slave();
    // Atomic because the test polls it while the program's thread is running. The plain `status`
    // is read only after the join.
    std::atomic<bool> ended{false};
    int status = -1;
    std::thread program([&] {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        host.hold_at_end("Layout written to /home/a/pairDeal.dat. Press any key to end.");
        status = console::run(host, board_program);
        ended = true;
    });
    EXPECT_TRUE(pty.wait_for("Press any key to end."));
    // Still waiting, a while after the note: a key ends it, not the note.
    EXPECT_FALSE(test_support::eventually([&] { return ended.load(); }, 200ms));
    pty.type("k");
    EXPECT_TRUE(test_support::eventually([&] { return ended.load(); }));
    program.join();
    EXPECT_EQ(status, 0);
    VirtualTerminal vt(25, 80);
    vt.feed(pty.finish());
    // The note is 61 characters long, so the two blanks after it show that nothing follows it
    // directly.
    EXPECT_EQ(vt.row_text(21).substr(0, 63),
              "Layout written to /home/a/pairDeal.dat. Press any key to end.  ");
    // The text began at column 70: block at 70, rule at 71, space at 72, so the "e" of "end" is at
    // 73.
    EXPECT_EQ(vt.at(20, 73).ch, U'e') << "the screen stays above the note";
    EXPECT_TRUE(vt.cursor_visible());
}

TEST(TextTerminalHost, AfterAFailureReportNoNoteAndNoSecondWait) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    // The failed run waits at its prompt on this very thread, so the answer must be in place
    // before the run starts.
    test_support::PromptAnswer answer(pty, "Hit any key");
    int status;
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        host.hold_at_end("Layout written to nowhere. Press any key to end.");
        status = console::run(host, print_and_fail);
    }
    answer.stop();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(pty.finish().find("Layout written"), std::string::npos);
}

// Each row's letter depends on round plus row, so every row differs from the same row a round
// earlier: row 1 is all "b" in round 0 and all "c" in round 1. Rows of 80 characters fill the
// width, and the next print carries on below without moving the cursor.
void busy_program() {
    console::set_colour(15, 1);
    for (int round = 0; round < 300; ++round) {
        console::clear_screen();
        for (int row = 1; row <= 20; ++row)
            console::print_text(std::string(80, static_cast<char>('a' + (round + row) % 26)),
                                false);
    }
}

TEST(TextTerminalHost, ManyQuickChangesReachTheTerminalAsLittleMoreThanTheLastPicture) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        EXPECT_EQ(console::run(host, busy_program), 0);
    }
    const std::string output = pty.finish();
    // Nothing counts as shown yet, so rendering against it gives the size of one whole picture,
    // the unit for the limit below.
    ShownText fresh;
    const std::size_t picture =
        render_text(console::screen().text, fresh, 25, 80, TerminalCharacters("ANSI_X3.4-1968"))
            .size();
    // A frame's worth of changes may show on the way: a few pictures at most, not 300.
    EXPECT_LT(output.size(), 5 * picture);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    expect_terminal_shows(vt, console::screen().text);
}

// The handshake between the two threads: the program sets 1 once it has drawn, the test sets 2
// once the key is waiting, and the program sets 3 once `check_break` has returned.
std::atomic<int> pause_step{0};

void pausing_program() {
    console::set_colour(15, 1);
    console::clear_screen(); // the terminal's modes are set from here on
    console::print_text("shown while held", false);
    pause_step = 1;
    // Returns if the test never gets to step 2, so that joining the thread does not hang.
    if (!test_support::eventually([] { return pause_step == 2; })) return;
    console::check_break();
    pause_step = 3;
    console::print_text(" then on", false);
}

TEST(TextTerminalHost, CtrlSHoldsTheProgramAtItsNextCheckUntilAnyOtherKey) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    pause_step = 0;
    std::thread program([&] {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        console::run(host, pausing_program);
    });
    // Typed before the modes are set, Ctrl+S could be taken by the terminal driver as flow control
    // and never arrive as a byte.
    EXPECT_TRUE(test_support::eventually([] { return pause_step == 1; }));
    pty.type("\x13"); // Ctrl+S
    // The key has reached the program's terminal before the program checks.
    EXPECT_TRUE(test_support::eventually([&] {
        // A zero timeout only asks whether input is waiting. The byte stays queued for
        // `check_break` to read.
        pollfd ready{pty.slave(), POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
    }));
    pause_step = 2;
    // Held: the screen as it is reaches the terminal, and the program does not go on.
    EXPECT_TRUE(pty.wait_for("shown while held"));
    EXPECT_EQ(pause_step, 2);
    pty.type("k");
    EXPECT_TRUE(test_support::eventually([] { return pause_step == 3; }))
        << "any other key lets it go on";
    program.join();
    VirtualTerminal vt(25, 80);
    vt.feed(pty.finish());
    EXPECT_EQ(vt.row_text(1).substr(0, 25), "shown while held then on ");
}

// Draws a rule across row 9, then fails from row 7 by asking for row 26 of 25. The refused move
// leaves the cursor on row 7, so the report lands on row 8 and its prompt on the rule.
void failing_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::move_cursor(9, 1);
    console::print_text(std::string(80, '\xC4'), true);
    console::move_cursor(7, 1);
    console::move_cursor(26, 1);
}

TEST(TextTerminalHost, AReportIsPrintedAtTheCursorAndChangesNoOtherCell) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    setenv("LC_ALL", "C.UTF-8", 1);
    test_support::PromptAnswer answer(pty, "Hit any key");
    int status;
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        status = console::run(host, failing_program);
    }
    unsetenv("LC_ALL");
    answer.stop();
    const std::string output = pty.finish();
    EXPECT_EQ(status, 1);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    // A line end, the message, a line end, the prompt: the rest of the rule stands.
    std::string rule;
    // The prompt takes 31 columns, so the rule must survive in columns 32 to 80.
    for (int column = 32; column <= 80; ++column)
        rule += "\xE2\x94\x80";
    EXPECT_EQ(vt.row_text(8).rfind("Illegal function call in move_cursor ", 0), 0u);
    EXPECT_EQ(vt.row_text(9), "Hit any key to return to system" + rule);
    EXPECT_EQ(vt.at(8, 1).background, 4) << "the report is in the current colours (ANSI blue)";
    EXPECT_EQ(vt.cursor_row(), 10);
    EXPECT_EQ(vt.cursor_column(), 1);
}

void suspending_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::print_text("before", false);
    console::record_signal_for_test(SIGTSTP); // as Ctrl+Z would
    // The stop falls here, between the two prints, so "before" must be redrawn on continuing and "
    // after" is new.
    console::check_break();
    console::print_text(" after", false);
}

TEST(TextTerminalHost, CtrlZGivesTheTerminalBackAndRedrawsOnContinuing) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    // A stop halts the whole process, so the program runs in a child while the test goes on to
    // inspect the terminal.
    test_support::Child child = pty.fork_child([&] {
        // In a group of its own, the child can be stopped without stopping the test runner.
        setpgid(0, 0);
        console::TextTerminalHost host(pty.slave(), pty.slave());
        // `_exit` keeps the child from running the test program's exit handlers. It also skips the
        // host's destructor, so the output judged below comes from the run itself.
        _exit(console::run(host, suspending_program));
    });
    int wait_status = 0;
    ASSERT_TRUE(child.stopped(wait_status));
    if (!WIFSTOPPED(wait_status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    termios stopped{};
    tcgetattr(pty.slave(), &stopped);
    EXPECT_NE(stopped.c_lflag & ECHO, 0u) << "echo is back while stopped";
    // Taken while the child is stopped, so the text from this offset on is what was sent after
    // continuing.
    const std::size_t before_continue = pty.received();
    kill(child.pid(), SIGCONT);
    ASSERT_TRUE(child.ended(wait_status));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
    const std::string output = pty.finish();
    const std::string after = output.substr(before_continue);
    // Cleared and drawn whole again, then the rest of the run.
    EXPECT_NE(after.find("\x1b[H\x1b[2J"), std::string::npos);
    EXPECT_NE(after.find("before"), std::string::npos);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    EXPECT_EQ(vt.row_text(1).substr(0, 13), "before after ");
    EXPECT_EQ(vt.at(1, 1).background, ansi(1));
    // No text reaches this corner, so its blue shows that the background was redrawn too, down to
    // the last cell.
    EXPECT_EQ(vt.at(25, 80).background, ansi(1));
}

} // namespace
