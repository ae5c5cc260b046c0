#pragma once

#include "tests/support/pty.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

using namespace std::chrono_literals;

// A program run on a pseudo-terminal of its own, as a user runs it in a terminal: the
// terminal is its controlling one, and a thread at the far end reads what it writes and
// answers as a terminal would, `answers` to the device attributes question and "all is well"
// to every status request. The far end can stop reading, as a terminal that is stopped does.
class ProgramOnPty {
  public:
    ProgramOnPty(const char* path, int rows, int columns, std::string answers, int pixel_width = 0,
                 int pixel_height = 0)
        : answers_(std::move(answers)) {
        winsize size = size_of(rows, columns, pixel_width, pixel_height);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd)
                dup2(slave_, fd);
            close(master_);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("XDG_RUNTIME_DIR");
            unsetenv("NO_COLOR");
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("COLORTERM", "truecolor", 1);
            execl(path, path, nullptr);
            _exit(127);
        }
        reader_ = std::thread([this] { read_all(); });
    }
    ~ProgramOnPty() {
        if (child_ > 0 && !ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        done_ = true;
        if (reader_.joinable()) reader_.join();
        close(master_);
        close(slave_);
    }
    ProgramOnPty(const ProgramOnPty&) = delete;
    ProgramOnPty& operator=(const ProgramOnPty&) = delete;

    pid_t pid() const { return child_; }
    int slave() const { return slave_; }

    void type(std::string_view keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The terminal changes size, and the program is told (SIGWINCH), as a window resized.
    void resize(int rows, int columns, int pixel_width = 0, int pixel_height = 0) {
        const winsize size = size_of(rows, columns, pixel_width, pixel_height);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    void stop_reading() { reading_ = false; }
    void go_on_reading() { reading_ = true; }
    // Nothing more can be written to the terminal: its buffer is full.
    bool full() const {
        const int probe = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) return false;
        const bool is_full = ::write(probe, "\x1b[m", 3) < 0 && errno == EAGAIN;
        close(probe);
        return is_full;
    }

    std::string output() {
        const std::lock_guard lock(mutex_);
        return output_;
    }
    // How many times `text` has come so far.
    int count(std::string_view text) {
        const std::lock_guard lock(mutex_);
        int found = 0;
        for (auto at = output_.find(text); at != std::string::npos;
             at = output_.find(text, at + text.size()))
            ++found;
        return found;
    }
    // Waits for the program to end, for at most `limit`; whether it did, its status in `status`.
    bool ended(int& status, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!ended_) {
            if (waitpid(child_, &status_, WNOHANG) == child_) {
                ended_ = true;
            } else if (std::chrono::steady_clock::now() >= end) {
                return false;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        status = status_;
        return true;
    }
    // Everything the terminal got, once the program has ended and what it wrote is read.
    std::string all_output() {
        reading_ = true;
        std::size_t before = 0;
        do {
            before = output().size();
            std::this_thread::sleep_for(50ms);
        } while (output().size() != before);
        return output();
    }

  private:
    static winsize size_of(int rows, int columns, int pixel_width, int pixel_height) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_xpixel = static_cast<unsigned short>(pixel_width);
        size.ws_ypixel = static_cast<unsigned short>(pixel_height);
        return size;
    }
    void read_all() {
        char bytes[65536];
        while (!done_) {
            pollfd ready{master_, POLLIN, 0};
            if (!reading_ || ::poll(&ready, 1, 5) < 1) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            const ssize_t got = ::read(master_, bytes, sizeof bytes);
            if (got <= 0) continue;
            const std::lock_guard lock(mutex_);
            output_.append(bytes, static_cast<std::size_t>(got));
            answer();
        }
    }
    // Questions are answered as they come, each once; one cut between two reads is answered
    // once the rest of it has come.
    void answer() {
        for (std::size_t at; (at = output_.find("\x1b[", scanned_)) != std::string::npos;) {
            if (output_.size() < at + 3) return;
            if (output_.compare(at, 3, "\x1b[c") == 0) {
                type(answers_);
            } else if (output_.size() < at + 4) {
                return;
            } else if (output_.compare(at, 4, "\x1b[5n") == 0) {
                type("\x1b[0n");
            }
            scanned_ = at + 2;
        }
        if (output_.size() > 4) scanned_ = std::max(scanned_, output_.size() - 4);
    }

    std::string answers_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::atomic<bool> reading_{true};
    std::mutex mutex_;
    std::string output_;
    std::size_t scanned_ = 0;
};

} // namespace test_support
