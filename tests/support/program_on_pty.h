#pragma once

#include "tests/support/environment.h"
#include "tests/support/launcher.h"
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

// A program run on a pseudo-terminal of its own, as a user runs it in a terminal: started by the
// launcher with `environment` and nothing else, the terminal its controlling one. A thread at
// the far end, started once the program is, reads what it writes and answers as a terminal would,
// `answers` to the device attributes question and "all is well" to every status request. The far
// end can stop reading, as a terminal that is stopped does.
class ProgramOnPty {
  public:
    ProgramOnPty(const char* path, int rows, int columns, std::string answers, int pixel_width = 0,
                 int pixel_height = 0,
                 Environment environment = terminal_environment().set("COLORTERM", "truecolor"))
        : answers_(std::move(answers)) {
        winsize size = size_of(rows, columns, pixel_width, pixel_height);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        tcgetattr(slave_, &modes_before_);
        child_ = start_on_terminal(slave_, {{path}, std::move(environment)}, {master_});
        reader_ = std::thread([this] { read_all(); });
    }
    ~ProgramOnPty() {
        child_ = Child{};
        done_ = true;
        if (reader_.joinable()) reader_.join();
        close(master_);
        close(slave_);
    }
    ProgramOnPty(const ProgramOnPty&) = delete;
    ProgramOnPty& operator=(const ProgramOnPty&) = delete;

    // The terminal's modes as they were before the program started.
    const termios& modes_before() const { return modes_before_; }
    pid_t pid() const { return child_.pid(); }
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
    bool ended(int& status, std::chrono::milliseconds limit = patiently) {
        return child_.ended(status, limit);
    }
    // Everything the terminal got up to now, with the terminal reading again: a marker is
    // written behind what the program wrote and waited for.
    std::string all_output() {
        reading_ = true;
        const std::string marker = "\x1b_sync " + std::to_string(++markers_) + "\x1b\\";
        if (::write(slave_, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
            ADD_FAILURE() << "cannot write to the terminal";
        if (!eventually([&] { return output().find(marker) != std::string::npos; }, patiently))
            ADD_FAILURE() << "the terminal's output did not arrive";
        const std::lock_guard lock(mutex_);
        if (const auto at = output_.find(marker); at != std::string::npos)
            output_.erase(at, marker.size());
        return output_;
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
    termios modes_before_{};
    Child child_;
    int markers_ = 0;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::atomic<bool> reading_{true};
    std::mutex mutex_;
    std::string output_;
    std::size_t scanned_ = 0;
};

} // namespace test_support
