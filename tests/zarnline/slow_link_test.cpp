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

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double bytes_per_second = 115'200 / 10.0; // 8 data bits, a start and a stop bit

class SlowTerminal {
  public:
    explicit SlowTerminal(int master) : master_(master) {}

    // Takes in what the link carries in `period`, answering questions among it.
    void carry(std::chrono::milliseconds period) {
        const auto end = Clock::now() + period;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            budget_ += bytes_per_second * std::chrono::duration<double>(now - last_).count();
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

  private:
    void answer() {
        for (std::size_t at; (at = taken_.find("\x1b[", scanned_)) != std::string::npos;) {
            if (taken_.size() < at + 4) return; // the rest of it is still on the way
            if (taken_.compare(at, 3, "\x1b[c") == 0) reply("\x1b[?62;22c");
            if (taken_.compare(at, 4, "\x1b[5n") == 0) reply("\x1b[0n");
            scanned_ = at + 2;
        }
    }
    void reply(std::string_view text) {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int master_;
    double budget_ = 0;
    Clock::time_point last_ = Clock::now();
    std::string taken_;
    std::size_t scanned_ = 0;
};

TEST(SlowLink, AKeyEndsZarnlineAtOnceAndTheTerminalIsGivenBack) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios before{};
    tcgetattr(slave, &before);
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

} // namespace
