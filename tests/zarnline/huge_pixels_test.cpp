// zarnline drawing sixels for a terminal that answers an absurd window size in pixels: a key,
// or a terminating signal, still ends it at once, while a far end reads everything it writes.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads what the program writes, answering its questions as a VT340 of 100000 x 100000 pixels.
class HugeTerminal {
  public:
    // The descriptor is borrowed: the test that opened it also closes it.
    explicit HugeTerminal(int master) : master_(master) {}

    // Takes in output for `period`; false once the far side has closed.
    bool carry(std::chrono::milliseconds period) {
        const auto end = Clock::now() + period;
        while (Clock::now() < end) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 2) != 1) continue;
            char bytes[65536];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            // On Linux, reading a master whose slave side is closed everywhere fails with EIO, so
            // an error counts as the end just as 0 does.
            if (count <= 0) return false;
            recent_ = recent_.substr(recent_.size() > 16 ? recent_.size() - 16 : 0);
            const std::size_t scanned = recent_.size();
            recent_.append(bytes, static_cast<std::size_t>(count));
            answer(scanned);
            recent_ = recent_.substr(scanned);
        }
        return true;
    }
    int sixels() const { return sixels_; }

  private:
    void answer(std::size_t scanned) {
        const auto each = [&](std::string_view question, const auto& act) {
            // A match must end in the new bytes, or it would be answered twice. With 16 old bytes
            // and a question of 5, the search starts at 12: a match there ends on index 16, the
            // first new byte, so a question split across two reads is still found.
            const std::size_t from = scanned > question.size() ? scanned - question.size() + 1 : 0;
            for (auto at = recent_.find(question, from); at != std::string::npos;
                 at = recent_.find(question, at + 1))
                act();
        };
        each("\x1b[14t", [&] { reply("\x1b[4;100000;100000t"); });
        each("\x1b[c", [&] { reply("\x1b[?63;4c"); });
        each("\x1b[5n", [&] { reply("\x1b[0n"); });
        each("\x1bP0;1;0q", [&] { ++sixels_; });
    }
    void reply(std::string_view text) {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int master_;
    std::string recent_;
    int sixels_ = 0;
};

// How the run ends: a key; SIGTERM; a key after a resize to a window of 65535 x 65535 pixels
// as the kernel tells it.
enum class Ending { key, sigterm, key_after_resize };

class HugePixels : public testing::TestWithParam<Ending> {};

// The child runs zarnline on the slave side of a pseudo-terminal while the parent plays the
// terminal on the master side. Waiting for three sixels first makes sure that the request to end
// arrives while the program is busy drawing.
TEST_P(HugePixels, AKeyOrASignalEndsTheProgramAtOnce) {
    const bool by_key = GetParam() != Ending::sigterm;
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    const pid_t child = fork();
    if (child == 0) {
        // A new session has to come first: only a session leader without a controlling terminal
        // can take the slave as its own.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave, fd);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(ZARNLINE_PATH, "zarnline", nullptr);
        // Reached only if execl failed. _exit leaves without running the exit handlers and
        // flushing the buffers that the child copied from the test process.
        _exit(127);
    }
    // While the parent held the slave open too, reading the master would not report that the
    // program had closed its side.
    close(slave);
    HugeTerminal terminal(master);
    const auto started = Clock::now();
    while (terminal.sixels() < 3 && Clock::now() - started < 10s)
        terminal.carry(10ms);
    ASSERT_GE(terminal.sixels(), 3) << "it does not draw sixels";
    if (GetParam() == Ending::key_after_resize) {
        size.ws_row = 30;
        size.ws_col = 90;
        size.ws_xpixel = size.ws_ypixel = 65535;
        // Setting the size makes the kernel send SIGWINCH to the terminal's foreground process
        // group. 65535 is the most that the 16-bit pixel fields can hold.
        ioctl(master, TIOCSWINSZ, &size);
        const int before = terminal.sixels();
        while (terminal.sixels() < before + 3 && Clock::now() - started < 20s)
            terminal.carry(10ms);
        ASSERT_GE(terminal.sixels(), before + 3) << "no sixels after the resize";
    }

    if (by_key) {
        ASSERT_EQ(write(master, "q", 1), 1);
    } else {
        kill(child, SIGTERM);
    }
    const auto asked = Clock::now();
    int status = -1;
    bool ended = false;
    while (!ended && Clock::now() - asked < 3s) {
        // Reading has to go on while waiting: a program blocked in a write to a full terminal
        // buffer could not get to its end.
        terminal.carry(1ms);
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    const auto took = Clock::now() - asked;
    // A program still running after 3 s is killed and reaped, so that it does not outlive the
    // test. The time was taken before this, and ended stays false.
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended);
    if (by_key) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
        // The program has to die of SIGTERM itself; catching it and exiting with some status would
        // not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    }
    EXPECT_LT(took, 300ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                           << " ms to the end";
    close(master);
}

std::string ending_name(const testing::TestParamInfo<Ending>& test) {
    // Indexed by the enumerator's value, so the names must keep the order of Ending: sigterm is 1
    // and gives "sigterm".
    const char* const names[] = {"key", "sigterm", "key_after_resize"};
    return names[static_cast<int>(test.param)];
}

INSTANTIATE_TEST_SUITE_P(EndedBy, HugePixels,
                         testing::Values(Ending::key, Ending::sigterm, Ending::key_after_resize),
                         ending_name);

} // namespace
