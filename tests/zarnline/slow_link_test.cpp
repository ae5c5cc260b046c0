// zarnline over a link of 115,200 bit/s, through a pseudo-terminal whose far end reads at that
// rate and answers as a terminal does once it has taken the bytes before a question: a key
// still ends the program at once, and the terminal is given back as it was. How soon is
// measured by bench/key_to_screen_bench; here, only a key held up behind the drawing fails.
#include "tests/support/launcher.h"
#include "tests/support/slow_terminal.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::SlowTerminal;

// zarnline on `slave` as its controlling terminal, through the launcher. Truecolor: more bytes a
// second than the link carries.
test_support::Child start_zarnline(int slave, int master) {
    return test_support::start_on_terminal(
        slave,
        {{ZARNLINE_PATH}, test_support::terminal_environment().set("COLORTERM", "truecolor")},
        {master});
}

// An 80 x 25 pseudo-terminal, its modes as they were before the program started.
class SlowLink : public testing::Test {
  protected:
    void SetUp() override {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        tcgetattr(slave, &before);
    }
    void TearDown() override {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    void expect_modes_given_back() const {
        termios after{};
        tcgetattr(slave, &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
    }

    int master = -1, slave = -1;
    termios before{};
};

TEST_F(SlowLink, AKeyEndsZarnlineAtOnceAndTheTerminalIsGivenBack) {
    test_support::Child child = start_zarnline(slave, master);
    SlowTerminal terminal(master);
    ASSERT_TRUE(terminal.carry_until("\x1b[?1049h", test_support::patiently))
        << "it did not start drawing";
    terminal.carry(2000ms); // a while of animation, for the link to fill

    // The user sees it end when the main screen comes back: nothing queued may hold that up.
    ASSERT_EQ(write(master, "q", 1), 1);
    const auto pressed = Clock::now();
    int status = -1;
    bool exited = false;
    while ((!exited || !terminal.took("\x1b[?1049l")) &&
           Clock::now() - pressed < test_support::patiently) {
        terminal.carry(5ms);
        exited = exited || child.ended(status, 0ms);
    }
    const auto took = Clock::now() - pressed;
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(terminal.took("\x1b[?1049l")) << "the main screen did not come back";
    EXPECT_LT(took, test_support::promptly)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms from the key to the main screen";
    expect_modes_given_back();
}

// At 2 kB/s a whole sixel picture takes half a minute to get through: keys are read all the
// while, a key ends the run at once, and what the terminal has not read of the picture is
// dropped and ended, so the reset follows it within the little the kernel still holds.
TEST_F(SlowLink, AtTwoKilobytesASecondAKeyEndsZarnlineInTheMiddleOfAPicture) {
    test_support::Child child = start_zarnline(slave, master);
    SlowTerminal terminal(master, 2000, "\x1b[4;325;800t\x1b[?63;1;2;4;6c");
    ASSERT_TRUE(terminal.carry_until("\x1bP", test_support::patiently)) << "no sixel";

    ASSERT_EQ(write(master, "q", 1), 1);
    const auto pressed = Clock::now();
    int status = -1;
    bool exited = false;
    while (!exited && Clock::now() - pressed < test_support::patiently) {
        terminal.carry(5ms);
        exited = child.ended(status, 0ms);
    }
    const auto took = Clock::now() - pressed;
    expect_modes_given_back();
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the key did not end it: status " << status;
    EXPECT_LT(took, test_support::promptly)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms from the key to the end";

    EXPECT_TRUE(terminal.carry_until("\x1b[?1049l", test_support::patiently))
        << "the main screen did not come back";
    const std::string& taken = terminal.taken();
    const auto picture = taken.rfind("\x1bP");
    EXPECT_LT(taken.find('\x18', picture), taken.find("\x1b[?1049l", picture))
        << "the picture was not ended before the reset";
}

} // namespace
