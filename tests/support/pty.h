#pragma once

#include "tests/support/launcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace test_support {

using namespace std::chrono_literals;

// Waits until `condition` holds, looking every millisecond, for at most `limit`; whether it
// held. A test never sleeps a fixed time: it waits for what it needs, and a late answer fails.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = patiently) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A pseudo-terminal whose far end a thread reads all along, so the side under test never
// blocks on a full buffer. What the terminal receives is known exactly at any moment through
// a marker written behind it (see `output`).
class Pty {
  public:
    explicit Pty(int rows = 25, int columns = 80) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        start_reading();
    }
    ~Pty() {
        stop_reading();
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool opened() const { return slave_ >= 0; }
    int slave() const { return slave_; }
    int master() const { return master_; }

    void type(std::string_view keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    // The terminal goes away: reads and writes on the slave fail from now on.
    void hang_up() {
        stop_reading();
        close(master_);
        master_ = -1;
    }
    termios modes() const {
        termios modes{};
        tcgetattr(slave_, &modes);
        return modes;
    }
    // Output to the terminal is held (Ctrl+S took effect): a write would block.
    bool output_stopped() const {
        const int probe = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) return false;
        // An empty colour change where it is not held; nothing at all where it is.
        const bool stopped = ::write(probe, "\x1b[m", 3) < 0 && errno == EAGAIN;
        close(probe);
        return stopped;
    }

    // Runs `body` in a process of its own with this terminal at hand; the reader is held while
    // the process forks, so that no thread of the test's is running then.
    Child fork_child(const std::function<void()>& body) {
        stop_reading();
        Child child = test_support::fork_child(body);
        start_reading();
        return child;
    }

    // Everything the terminal received up to now: a marker written to the slave after what
    // is there is awaited, so no byte written before this call is missing.
    std::string output() {
        std::unique_lock lock(mutex_);
        const int mine = ++markers_;
        lock.unlock();
        const std::string marker = marker_text(mine);
        if (::write(slave_, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
            ADD_FAILURE() << "cannot write to the terminal";
        lock.lock();
        if (!arrived_.wait_for(lock, patiently, [&] { return markers_seen_ >= mine; }))
            ADD_FAILURE() << "the terminal's output did not arrive";
        return output_;
    }
    std::string take_output() {
        std::string out = output();
        const std::lock_guard lock(mutex_);
        output_.erase(0, out.size());
        return out;
    }
    std::size_t received() { return output().size(); }
    // Waits until the terminal has received `text`, for at most `limit`.
    bool wait_for(std::string_view text, std::chrono::milliseconds limit = patiently) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit,
                                 [&] { return output_.find(text) != std::string::npos; });
    }
    // Everything the terminal received, once the slave side is closed.
    std::string finish() {
        close(slave_);
        slave_ = -1;
        if (!eventually([&] { return reader_done_.load(); }))
            ADD_FAILURE() << "the terminal is still open elsewhere";
        stop_reading();
        const std::lock_guard lock(mutex_);
        return output_;
    }

  private:
    void start_reading() {
        stop_ = false;
        reader_done_ = false;
        reader_ = std::thread([this] { read_all(); });
    }
    void read_all() {
        char bytes[4096];
        while (!stop_) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 10) < 1) continue;
            const ssize_t count = ::read(master_, bytes, sizeof bytes);
            if (count <= 0) break; // EIO: every descriptor of the slave is closed
            const std::lock_guard lock(mutex_);
            output_.append(bytes, static_cast<std::size_t>(count));
            take_markers();
            arrived_.notify_all();
        }
        reader_done_ = true;
    }
    static std::string marker_text(int number) {
        return "\x1b_sync " + std::to_string(number) + "\x1b\\";
    }
    // Markers are the test's own, not the terminal's: they are cut out as they arrive.
    void take_markers() {
        while (markers_seen_ < markers_) {
            const std::string marker = marker_text(markers_seen_ + 1);
            const auto at = output_.find(marker);
            if (at == std::string::npos) return;
            output_.erase(at, marker.size());
            ++markers_seen_;
        }
    }
    void stop_reading() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reader_done_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string output_;
    int markers_ = 0;
    int markers_seen_ = 0;
};

// Everything that is still to be read at the far end (`master`) of a pseudo-terminal whose
// slave the test holds open: a marker is written to the slave behind it and read up to, so no
// byte written before this call is missing. For a terminal nobody reads all along; the marker
// waits for room as the terminal is read.
inline std::string read_until_marker(int master, int slave,
                                     std::chrono::milliseconds limit = patiently) {
    const std::string marker = "\x1b_sync end\x1b\\";
    const int flags = fcntl(slave, F_GETFL);
    fcntl(slave, F_SETFL, flags | O_NONBLOCK);
    std::string out;
    std::size_t marker_written = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!out.ends_with(marker)) {
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "the terminal's output did not arrive";
            break;
        }
        if (marker_written < marker.size()) {
            const ssize_t wrote =
                ::write(slave, marker.data() + marker_written, marker.size() - marker_written);
            if (wrote > 0) marker_written += static_cast<std::size_t>(wrote);
        }
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10) < 1) continue;
        char bytes[4096];
        const ssize_t count = ::read(master, bytes, sizeof bytes);
        if (count <= 0) break;
        out.append(bytes, static_cast<std::size_t>(count));
    }
    fcntl(slave, F_SETFL, flags);
    if (out.ends_with(marker)) out.resize(out.size() - marker.size());
    return out;
}

// Answers a prompt on `pty` with `key` while it lives. Keys typed before a prompt may be
// dropped, so the key is typed again and again once the prompt shows; a prompt that does not
// show in time is a failure, and the key is typed all the same so that the run cannot hang.
class PromptAnswer {
  public:
    PromptAnswer(Pty& pty, std::string prompt, std::string key = "k")
        : thread_([this, &pty, prompt = std::move(prompt), key = std::move(key)] {
              EXPECT_TRUE(pty.wait_for(prompt)) << "no prompt \"" << prompt << "\"";
              while (!done_) {
                  pty.type(key);
                  eventually([&] { return done_.load(); }, 10ms);
              }
          }) {}
    ~PromptAnswer() { stop(); }
    PromptAnswer(const PromptAnswer&) = delete;
    PromptAnswer& operator=(const PromptAnswer&) = delete;

    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace test_support
