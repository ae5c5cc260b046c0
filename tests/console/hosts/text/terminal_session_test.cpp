/*
 * Runs TerminalSession on a pseudo-terminal through a stop and a continue, then on a pipe nobody
 * reads. The first test puts the session in a child process, because suspending stops the whole
 * process and the parent must look at the modes meanwhile.
 */
#include "console/terminal/terminal_session.h"
#include "tests/support/pty.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::Pty;

TEST(TerminalSession, UndoesInReverseAndReappliesAfterAStop) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    termios before{};
    tcgetattr(pty.slave(), &before);
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    const pid_t child = fork();
    if (child == 0) {
        // A group of its own keeps a stop sent to the whole group away from the test runner.
        setpgid(0, 0);
        console::TerminalSession session(pty.slave(), pty.slave());
        session.change_modes([](termios& modes) { modes.c_lflag &= ~tcflag_t(ECHO); });
        session.enter("<on1>", "<off1>");
        session.enter("<on2>", "<off2>");
        session.suspend_and_resume();
        termios now{};
        tcgetattr(pty.slave(), &now);
        session.restore();
        // The second restore must write nothing: the expected output ends with a single
        // <off2><off1>, after the pair written for the stop.
        session.restore();
        _exit((now.c_lflag & ECHO) == 0 ? 0 : 3);
    }
    int wait_status = 0;
    // Without WUNTRACED the wait would not report a stopped child, and the child cannot exit
    // before the SIGCONT below.
    ASSERT_TRUE(test_support::wait_child(child, wait_status, WUNTRACED));
    if (!WIFSTOPPED(wait_status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    termios stopped{};
    tcgetattr(pty.slave(), &stopped);
    EXPECT_NE(stopped.c_lflag & ECHO, 0u) << "modes are the user's while stopped";
    kill(child, SIGCONT);
    ASSERT_TRUE(test_support::wait_child(child, wait_status, 0));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0) << "modes applied again after continuing";
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(pty.finish(), "<on1><on2><off2><off1><on1><on2><off2><off1>");
}

TEST(TerminalSession, AGoneTerminalStopsOutputInsteadOfFailing) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    // By default, writing to a pipe without a reader kills the process; with SIGPIPE ignored the
    // write fails instead, and the session can notice it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    console::TerminalSession session(pipe_fds[0], pipe_fds[1]);
    EXPECT_FALSE(session.output_is_terminal());
    EXPECT_EQ(session.size(), (std::pair<int, int>{25, 80}));
    session.write_all("lost");
    EXPECT_TRUE(session.gone());
    session.write_all("also lost");
    std::signal(SIGPIPE, previous);
    close(pipe_fds[1]);
}

} // namespace
