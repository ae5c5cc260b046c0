/*
 * Runs short programs through run_program on a HeadlessHost and checks how each one ends:
 * normally, by a failure, by losing its screen or by a signal. run_program turns the ending into
 * an exit status, while the host keeps the report text and counts key waits and polls. The tests
 * read these, and the screen model behind console::screen(), once the run is over. The last test
 * needs a forked child instead, because there the signal has to end a real process.
 */
#include "console/system/signals.h"
#include "tests/support/launcher.h"
#include "tests/support/repeated_signal.h"
#include "tests/support/run_program.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::run_program;

TEST(Ending, ANormalEndIsStatus0AndFinishesTheHost) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host, [] { console::print_text("hi", false); }), 0);
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.report_text(), "");
    EXPECT_EQ(console::screen().text.at(1, 1).code, 'h');
}

TEST(Ending, AGraphicsScreenGivesWayToAClearedTextScreen) {
    console::HeadlessHost host;
    run_program(host, [] {
        // Text goes up first, so the blank at (1, 1) checked below means that the screen was
        // cleared, not that nothing was ever written there.
        console::print_text("old", false);
        console::open_graphics_screen();
        console::draw_line(0, 0, 319, 199, 4);
        console::end_program();
    });
    const console::ScreenModel& screen = console::screen();
    EXPECT_EQ(screen.mode, console::ScreenMode::text);
    EXPECT_EQ(screen.text.at(1, 1).code, ' ');
    EXPECT_EQ(screen.row, 1);
}

TEST(FailureReport, IsALineEndTheMessageALocationAndALineEnd) {
    console::HeadlessHost host;
    // Rows and columns count from 1, so 0, 0 is refused. The failure becomes status 1 and a report
    // naming the console call that failed. With no keyboard set on the host, the report stops at
    // its line end and no key is waited for.
    EXPECT_EQ(run_program(host, [] { console::move_cursor(0, 0); }), 1);
    EXPECT_EQ(host.report_text(), "\nIllegal function call in move_cursor\n");
    EXPECT_EQ(host.key_waits(), 0);
}

TEST(FailureReport, WaitsForAKeyOnlyWhereThereIsAKeyboard) {
    console::HeadlessHost host;
    host.set_keyboard(true);
    EXPECT_EQ(run_program(host, [] { console::move_cursor(0, 0); }), 1);
    EXPECT_EQ(host.report_text(),
              "\nIllegal function call in move_cursor\nHit any key to return to system");
    EXPECT_EQ(host.key_waits(), 1);
}

TEST(FailureReport, NoGraphicsScreenIsAnIllegalFunctionCall) {
    console::HeadlessHost host;
    host.set_graphics_available(false);
    EXPECT_EQ(run_program(host, [] { console::open_graphics_screen(); }), 1);
    EXPECT_EQ(host.report_text(), "\nIllegal function call in open_graphics_screen\n");
}

TEST(FailureReport, FilesAreClosedWithWhatWasWritten) {
    // The process id in the directory name keeps test processes running at the same time out of
    // each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("failure-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "lines.dat").string();
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [&name] {
                              console::open_output_file(name, 1);
                              console::write_number_line(1, 12);
                              // Colour 99 is refused, which ends the run with status 1 while file
                              // 1 is still open. The program never closes it, so that is left to
                              // the ending of the run.
                              console::set_colour(99);
                          }),
              1);
    // Binary mode keeps the carriage return and line feed as they were written, so the comparison
    // sees the exact bytes.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), " 12 \r\n");
    std::filesystem::remove_all(dir);
}

// A host whose screen is taken away at the first poll for a key or the first frame.
class TakenAwayHost : public console::HeadlessHost {
  public:
    // Without an error the loss of the screen counts as a normal end; with one it is a failure to
    // report. `at_frame` picks which of the two overrides below throws.
    TakenAwayHost(std::optional<console::Error> error, bool at_frame)
        : error_(error), at_frame_(at_frame) {}
    std::string poll_key() override {
        if (!at_frame_) throw console::ScreenTakenAway{error_};
        // An empty string means no key, so the program's loop goes on to its next frame.
        return {};
    }
    Presenting presenting() override { return {std::chrono::milliseconds(10)}; }
    void wait_until(std::chrono::steady_clock::time_point) override {
        // pace_frame reaches this call, so a report names pace_frame. When `at_frame` is false it
        // returns at once, and the loop gets to poll_key without a real wait.
        if (at_frame_) throw console::ScreenTakenAway{error_};
    }

  private:
    std::optional<console::Error> error_;
    bool at_frame_;
};

TEST(ScreenTakenAway, EndsTheRunWithItsReportOrAsANormalEnd) {
    using console::Error;
    struct Case {
        std::optional<Error> error;
        bool at_frame;
        int status;
        std::string report;
    };
    const Case cases[] = {
        {std::nullopt, false, 0, ""},
        {std::nullopt, true, 0, ""},
        {Error::device_unavailable, false, 1, "\nDevice unavailable in poll_key\n"},
        {Error::illegal_function_call, true, 1, "\nIllegal function call in pace_frame\n"},
    };
    for (const Case& c : cases) {
        TakenAwayHost host(c.error, c.at_frame);
        const int status = run_program(host, [] {
            console::open_graphics_screen();
            // Only an exception leaves this loop. pace_frame comes first, so a screen lost at the
            // frame ends the run before any poll; one lost at the poll has been through one frame.
            for (;;) {
                console::pace_frame(100);
                static_cast<void>(console::poll_key());
            }
        });
        EXPECT_EQ(status, c.status) << c.report;
        EXPECT_EQ(host.report_text(), c.report);
        EXPECT_TRUE(host.finished());
        // A normal end gives the graphics screen way to the text screen, as end_program does.
        if (!c.error) {
            EXPECT_EQ(console::screen().mode, console::ScreenMode::text);
        }
    }
}

TEST(Signals, TheBreakKeyIsReportedAndEndsWithStatus130) {
    console::HeadlessHost host;
    host.set_keyboard(true);
    EXPECT_EQ(run_program(host,
                          [] {
                              // The signal is only recorded here; check_break acts on it and ends
                              // the run, so the text after it never reaches the screen. SIGINT is
                              // 2, which makes the status 130.
                              console::record_signal_for_test(SIGINT);
                              console::check_break();
                              console::print_text("not reached", false);
                          }),
              128 + SIGINT);
    EXPECT_EQ(host.report_text(), "\n*Break*\nHit any key to return to system");
    EXPECT_EQ(console::screen().text.at(1, 1).code, ' ');
}

TEST(Signals, TerminationEndsQuietlyWith128PlusTheSignal) {
    // SIGTERM is 15 and SIGHUP is 1, giving 143 and 129. Unlike a break, neither leaves a report.
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        console::HeadlessHost host;
        EXPECT_EQ(run_program(host,
                              [signal_number] {
                                  console::record_signal_for_test(signal_number);
                                  console::check_break();
                              }),
                  128 + signal_number);
        EXPECT_EQ(host.report_text(), "");
    }
}

TEST(Signals, AnAnimationEndsCleanlyOnAnySignalAtItsNextPoll) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [] {
                              console::record_signal_for_test(SIGINT);
                              // poll_key looks for a recorded signal before it asks the host,
                              // hence no polls. Even SIGINT gives no *Break* line here, though
                              // check_break would report it.
                              static_cast<void>(console::poll_key());
                          }),
              128 + SIGINT);
    EXPECT_EQ(host.report_text(), "");
    EXPECT_EQ(host.polls(), 0);
}

TEST(Signals, AnOpenCutShortByASignalIsThatSignalsEndNotAFileError) {
    const auto dir = std::filesystem::temp_directory_path() / ("fifo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "layout.dat").string();
    // Opening a FIFO for writing blocks until a reader opens it, which gives the signal an open to
    // interrupt.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (const auto& [signal_number, report] :
         {std::pair<int, std::string>{SIGINT, "\n*Break*\n"}, {SIGTERM, ""}}) {
        SCOPED_TRACE(signal_number);
        console::HeadlessHost host;
        // Declared outside the block so that it outlives `user`, which is destroyed before the
        // checks run.
        int status = 0;
        {
            // Nobody opens the other end: the open blocks until the signal.
            const test_support::RepeatedSignal user(signal_number);
            status = run_program(host, [&fifo] { console::open_output_file(fifo, 1); });
        }
        EXPECT_EQ(status, 128 + signal_number);
        EXPECT_EQ(host.report_text(), report);
    }
    std::filesystem::remove_all(dir);
}

// The whole process, as a shell sees it: a signal that ends the run ends the process by that
// signal, a break too; one the program was started with ignored changes nothing.
TEST(ProcessEnd, ASignalEndsTheProcessByThatSignal) {
    struct Case {
        int signal_number;
        bool ignored_at_start;
        int dies_of; // 0: exits with status 0
    };
    for (const Case& c :
         {Case{SIGUSR1, false, SIGUSR1}, Case{SIGQUIT, false, SIGQUIT},
          Case{SIGPIPE, false, SIGPIPE}, Case{SIGINT, false, SIGINT}, Case{SIGINT, true, 0}}) {
        SCOPED_TRACE(c.signal_number);
        // The child takes the signal, so the test runner survives it.
        test_support::Child child = test_support::fork_child([&c] {
            // SIGQUIT dumps core by default; a limit of 0 keeps core files from being left behind.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            // This has to come before run_program, which must find the signal already ignored, as
            // a program does when its parent ignored it before starting it.
            if (c.ignored_at_start) std::signal(c.signal_number, SIG_IGN);
            console::HeadlessHost host;
            const int status = run_program(host, [&c] {
                // A signal a process sends to itself, if not blocked, arrives before kill returns
                // in a single-threaded process, so check_break already has it to act on.
                kill(getpid(), c.signal_number);
                console::check_break();
            });
            console::end_process(status);
        });
        int status = 0;
        ASSERT_TRUE(child.ended(status));
        if (c.dies_of != 0) {
            // An exit with status 130 would fail here: a shell shows the same number for both, but
            // only a death by the signal satisfies WIFSIGNALED.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.dies_of) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
}

} // namespace
