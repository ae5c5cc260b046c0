#include "console/system/signals.h"
#include "console/terminal/sequences.h"
#include "console/terminal/terminal_session.h"
#include "tests/support/pty.h"
#include "tests/support/repeated_signal.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Compares field by field, since comparing the raw memory could take in padding. Line speeds are
// not looked at.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

void echo_off(termios& modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
}

struct Pty {
    int master = -1;
    int slave = -1;
    termios before{};
    Pty() {
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        tcgetattr(slave, &before);
    }
    ~Pty() {
        close(slave);
        close(master);
    }
    bool modes_restored() const {
        termios now{};
        tcgetattr(slave, &now);
        return same_modes(now, before);
    }
    // What reached the far end and is still to be read there.
    std::string drain() const { return test_support::read_until_marker(master, slave); }
};

// Nobody reads the master until drain, so both writes would wait for ever if the signal did not
// cut them short. The first case blocks although only five bytes are written, the second because a
// megabyte is far more than the pseudo-terminal holds.
TEST(TerminalSession, BlockedOutputGivesWayToATermination) {
    struct Case {
        const char* name;
        bool held;         // the user's stop key holds output; the terminal reads on
        std::size_t bytes; // written while blocked
    };
    for (const Case& c : {Case{"held by the stop key", true, 5},
                          Case{"a terminal that stopped reading", false, 1 << 20}}) {
        SCOPED_TRACE(c.name);
        Pty pty;
        console::install_signal_recorders();
        std::string received;
        {
            console::TerminalSession session(pty.slave, pty.slave);
            session.change_modes(echo_off);
            session.enter("<on>", "<off>");
            if (c.held) tcflow(pty.slave, TCOOFF);
            {
                // The inner block ends this object before the termination is cleared below, so
                // that its signal does not belong to the second write.
                const test_support::RepeatedSignal terminate(SIGTERM);
                session.write_all(std::string(c.bytes, 'x'));
            }
            EXPECT_EQ(console::pending_termination(), SIGTERM);
            // A break's report comes after the signal was acted on: it must not block either.
            console::clear_termination();
            session.write_all(std::string(c.bytes, 'y'));
            // Must come before the drain, since the undo text is part of what is expected there.
            session.restore();
            received = pty.drain();
        }
        console::restore_signal_dispositions();
        EXPECT_TRUE(pty.modes_restored());
        if (c.held) {
            // Held output is kept and not dropped: both writes and the undo arrive complete and in
            // order.
            EXPECT_EQ(received, "<on>xxxxxyyyyy<off>");
        } else {
            // What the terminal had not read was dropped for the undo, and what was cut off is
            // ended before it.
            EXPECT_TRUE(received.ends_with(std::string(console::cut_output_end) + "<off>"));
            // Twice this amount was written, so a smaller count proves that the writes gave up.
            EXPECT_LT(received.size(), std::size_t{1} << 20);
        }
    }
}

TEST(TerminalSession, ACrashRestoresTheTerminalAndDiesOfTheSignal) {
    for (const int signal_number : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal_number);
        Pty pty;
        test_support::Child child = test_support::fork_child([&] {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            // What the signal did before runs after the restore: here, the default action (a
            // sanitizer's handler would report and exit instead).
            std::signal(signal_number, SIG_DFL);
            console::install_signal_recorders();
            console::TerminalSession session(pty.slave, pty.slave);
            session.change_modes(echo_off);
            session.enter("<hide>", "<show>");
            session.enter("<alternate>", "<main>");
            std::raise(signal_number);
        });
        int status = 0;
        ASSERT_TRUE(child.ended(status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(pty.modes_restored());
        // What the terminal had not read yet may be dropped; any string is closed, then the
        // reset.
        const std::string out = pty.drain();
        const std::string end = std::string(console::cut_output_end) + "<main><show>";
        ASSERT_TRUE(out.ends_with(end)) << out;
        EXPECT_TRUE(std::string_view("<hide><alternate>")
                        .starts_with(out.substr(0, out.size() - end.size())))
            << out;
    }
}

volatile int never = -1;

// Deeper and deeper, a kilobyte a call, until the stack is gone.
int overflow_the_stack(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == never) return 0;
    return overflow_the_stack(depth + 1) + frame[0];
}

// A stack overflow leaves no room on the stack for the crash's restore: it runs on one of its
// own all the same.
TEST(TerminalSession, AStackOverflowStillRestoresTheTerminal) {
    Pty pty;
    test_support::Child child = test_support::fork_child([&] {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        std::signal(SIGSEGV, SIG_DFL);
        console::install_signal_recorders();
        console::TerminalSession session(pty.slave, pty.slave);
        session.change_modes(echo_off);
        session.enter("<alternate>", "<main>");
        _exit(overflow_the_stack(0));
    });
    int status = 0;
    ASSERT_TRUE(child.ended(status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_TRUE(pty.modes_restored());
    EXPECT_TRUE(pty.drain().ends_with(std::string(console::cut_output_end) + "<main>"));
}

// The syscall the thread `tid` of this process is blocked in, or -1 while it runs.
long blocked_in(pid_t tid) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return file >> number ? number : -1;
}

bool waits_for_input(long syscall_number) {
    return syscall_number == SYS_ppoll || syscall_number == SYS_read
#ifdef SYS_poll
           || syscall_number == SYS_poll
#endif
        ;
}

// An earlier program may leave the terminal's description not blocking (the flag is shared
// with the shell and every program after it): a wait for a key still waits for one, both for a
// prompt and for the end of a pause.
TEST(TerminalSession, AWaitForAKeyWaitsOnATerminalLeftNonBlocking) {
    for (const bool typed_counts : {false, true}) {
        SCOPED_TRACE(typed_counts ? "a pause" : "a prompt");
        test_support::Pty pty;
        ASSERT_TRUE(pty.opened());
        const int flags = fcntl(pty.slave(), F_GETFL);
        fcntl(pty.slave(), F_SETFL, flags | O_NONBLOCK);
        console::install_signal_recorders();
        std::atomic<pid_t> waiter{0};
        std::atomic<bool> returned{false};
        std::thread waiting([&] {
            console::TerminalSession session(pty.slave(), pty.slave());
            waiter = gettid();
            session.wait_for_key([] {}, typed_counts);
            returned = true;
        });
        EXPECT_TRUE(test_support::eventually(
            [&] { return returned || (waiter != 0 && waits_for_input(blocked_in(waiter))); }));
        EXPECT_FALSE(returned) << "it did not wait for a key";
        pty.type("k");
        EXPECT_TRUE(test_support::eventually([&] { return returned.load(); }));
        waiting.join();
        console::restore_signal_dispositions();
        EXPECT_NE(fcntl(pty.slave(), F_GETFL) & O_NONBLOCK, 0) << "left as it was found";
    }
}

TEST(TerminalSession, UndoesInReverseAndReappliesAfterAStop) {
    test_support::Pty pty;
    ASSERT_TRUE(pty.opened());
    termios before{};
    tcgetattr(pty.slave(), &before);
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    test_support::Child child = pty.fork_child([&] {
        setpgid(0, 0);
        console::TerminalSession session(pty.slave(), pty.slave());
        session.change_modes([](termios& modes) { modes.c_lflag &= ~tcflag_t(ECHO); });
        session.enter("<on1>", "<off1>");
        session.enter("<on2>", "<off2>");
        session.suspend_and_resume();
        termios now{};
        tcgetattr(pty.slave(), &now);
        session.restore();
        session.restore();
        _exit((now.c_lflag & ECHO) == 0 ? 0 : 3);
    });
    int wait_status = 0;
    ASSERT_TRUE(child.stopped(wait_status));
    if (!WIFSTOPPED(wait_status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    termios stopped{};
    tcgetattr(pty.slave(), &stopped);
    EXPECT_NE(stopped.c_lflag & ECHO, 0u) << "modes are the user's while stopped";
    kill(child.pid(), SIGCONT);
    ASSERT_TRUE(child.ended(wait_status));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0) << "modes applied again after continuing";
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(pty.finish(), "<on1><on2><off2><off1><on1><on2><off2><off1>");
}

bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);
}

std::string read_what_is_there(int fd) {
    std::string out;
    char bytes[256];
    while (readable(fd)) {
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count <= 0) break;
        out.append(bytes, static_cast<std::size_t>(count));
    }
    return out;
}

// Over a pipe pair no descriptor is a tty: what the line says is at the far end, not isatty,
// decides whether the session writes sequences and takes keys.
TEST(TerminalSession, APipePairIsATerminalWhereTheLineSaysSo) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "a terminal at the far end" : "as isatty finds them");
        int in[2];
        int out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        {
            console::TerminalSession session(terminal
                                                 ? console::TerminalLine::to_terminal(in[0], out[1])
                                                 : console::TerminalLine::found(in[0], out[1]));
            EXPECT_EQ(session.reads_keys(), terminal);
            EXPECT_EQ(session.speaks_sequences(), terminal);
            session.change_modes(echo_off); // no tty: nothing to change, nothing to undo
            session.enter("<on>", "<off>");
            ASSERT_EQ(write(in[1], "k", 1), 1);
            session.wait_for_key([] {}, true);
            EXPECT_EQ(readable(in[0]), !terminal) << "the key taken";
            ASSERT_EQ(write(in[1], "typed ahead", 11), 11);
            session.discard_input();
            EXPECT_EQ(readable(in[0]), !terminal) << "what was typed dropped";
            session.restore();
        }
        EXPECT_EQ(read_what_is_there(out[0]), terminal ? "<on><off>" : "");
        for (const int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
    }
}

TEST(TerminalSession, AGoneTerminalStopsOutputInsteadOfFailing) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    console::TerminalSession session(pipe_fds[0], pipe_fds[1]);
    EXPECT_FALSE(session.speaks_sequences());
    EXPECT_EQ(session.size(), (std::pair<int, int>{25, 80}));
    session.write_all("lost");
    EXPECT_TRUE(session.gone());
    session.write_all("also lost");
    std::signal(SIGPIPE, previous);
    close(pipe_fds[1]);
}

} // namespace
