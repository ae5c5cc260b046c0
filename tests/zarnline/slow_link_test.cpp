// zarnline over a link of 115,200 bit/s, through a pseudo-terminal whose far end reads at that
// rate and answers as a terminal does once it has taken the bytes before a question: a key
// still ends the program at once, and the terminal is given back as it was.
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

constexpr double link_bytes_per_second = 115'200 / 10.0; // 8 data bits, a start and a stop bit

class SlowTerminal {
  public:
    explicit SlowTerminal(int master, double bytes_per_second = link_bytes_per_second,
                          std::string attributes = "\x1b[?62;22c")
        : master_(master), bytes_per_second_(bytes_per_second), attributes_(std::move(attributes)) {
    }

    // Takes in what the link carries in `period`, answering questions among it.
    void carry(std::chrono::milliseconds period) {
        const auto end = Clock::now() + period;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            budget_ += bytes_per_second_ * std::chrono::duration<double>(now - last_).count();
            last_ = now;
            pollfd ready{master_, POLLIN, 0};
            if (budget_ >= 1 && poll(&ready, 1, 5) == 1 && (ready.revents & POLLIN)) {
                char bytes[512];
                const auto most = static_cast<std::size_t>(std::min<double>(budget_, sizeof bytes));
                const ssize_t count = read(master_, bytes, most);
                if (count <= 0) return;
                budget_ -= static_cast<double>(count);
                taken_.append(bytes, static_cast<std::size_t>(count));
                answer();
            } else {
                usleep(5000);
            }
            budget_ = std::min(budget_, 64.0); // a line holds no more than it carries
        }
    }
    bool took(std::string_view text) const { return taken_.find(text) != std::string::npos; }
    const std::string& taken() const { return taken_; }
    // Carries what comes until `text` has been taken, for at most `limit`; whether it was.
    bool carry_until(std::string_view text, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!took(text) && Clock::now() < end)
            carry(std::chrono::milliseconds(5));
        return took(text);
    }

  private:
    void answer() {
        for (std::size_t at; (at = taken_.find("\x1b[", scanned_)) != std::string::npos;) {
            // The rest of it may still be on the way; the device attributes question, the last
            // of the start-up questions, is answered once its three bytes are in.
            if (taken_.size() < at + 3) return;
            if (taken_.compare(at, 3, "\x1b[c") == 0) {
                reply(attributes_);
            } else if (taken_.size() < at + 4) {
                return;
            } else if (taken_.compare(at, 4, "\x1b[5n") == 0) {
                reply("\x1b[0n");
            }
            scanned_ = at + 2;
        }
    }
    void reply(std::string_view text) {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int master_;
    double bytes_per_second_;
    std::string attributes_;
    double budget_ = 0;
    Clock::time_point last_ = Clock::now();
    std::string taken_;
    std::size_t scanned_ = 0;
};

// zarnline on `slave` as its controlling terminal.
pid_t start_zarnline(int slave) {
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave, fd);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("COLORTERM", "truecolor", 1); // more bytes a second than the link carries
        execl(ZARNLINE_PATH, "zarnline", nullptr);
        _exit(127);
    }
    return child;
}

TEST(SlowLink, AKeyEndsZarnlineAtOnceAndTheTerminalIsGivenBack) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios before{};
    tcgetattr(slave, &before);
    const pid_t child = start_zarnline(slave);
    SlowTerminal terminal(master);
    terminal.carry(2000ms); // the first picture and a while of animation
    ASSERT_TRUE(terminal.took("\x1b[?1049h")) << "it did not start drawing";

    // The user sees it end when the main screen comes back: nothing queued may hold that up.
    ASSERT_EQ(write(master, "q", 1), 1);
    const auto pressed = Clock::now();
    int status = -1;
    bool exited = false;
    while ((!exited || !terminal.took("\x1b[?1049l")) && Clock::now() - pressed < 3s) {
        terminal.carry(5ms);
        exited = exited || waitpid(child, &status, WNOHANG) == child;
    }
    const auto took = Clock::now() - pressed;
    if (!exited) kill(child, SIGKILL);
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(terminal.took("\x1b[?1049l")) << "the main screen did not come back";
    EXPECT_LT(took, 300ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                           << " ms from the key to the main screen";
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(master);
    close(slave);
}

// At 2 kB/s a whole sixel picture takes half a minute to get through: keys are read all the
// while, a key ends the run at once, and what the terminal has not read of the picture is
// dropped and ended, so the reset follows it within the little the kernel still holds.
TEST(SlowLink, AtTwoKilobytesASecondAKeyEndsZarnlineInTheMiddleOfAPicture) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios before{};
    tcgetattr(slave, &before);
    const pid_t child = start_zarnline(slave);
    SlowTerminal terminal(master, 2000, "\x1b[4;325;800t\x1b[?63;1;2;4;6c");
    ASSERT_TRUE(terminal.carry_until("\x1bP", 10s)) << "no sixel";

    ASSERT_EQ(write(master, "q", 1), 1);
    const auto pressed = Clock::now();
    int status = -1;
    bool exited = false;
    while (!exited && Clock::now() - pressed < 3s) {
        terminal.carry(5ms);
        exited = waitpid(child, &status, WNOHANG) == child;
    }
    termios after{};
    tcgetattr(slave, &after);
    if (!exited) kill(child, SIGKILL);
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the key did not end it: status " << status;
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    EXPECT_TRUE(terminal.carry_until("\x1b[?1049l", 10s)) << "the main screen did not come back";
    const std::string& taken = terminal.taken();
    const auto picture = taken.rfind("\x1bP");
    EXPECT_LT(taken.find('\x18', picture), taken.find("\x1b[?1049l", picture))
        << "the picture was not ended before the reset";
    if (!exited) waitpid(child, nullptr, 0);
    close(master);
    close(slave);
}

} // namespace
