#pragma once

#include "tests/support/environment.h"
#include "tests/support/launcher.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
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
#include <vector>

// zarnline or pairDeal on a pseudo-terminal whose far end answers their questions by a script:
// late, in pieces, not at all, or with a flood of its own.
namespace test_support {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One answer: when its question is seen, `bytes` go back after `delay`, in pieces with a pause
// between them where `pieces` cuts it (offsets into `bytes`).
struct Answer {
    std::string question;
    std::string bytes;
    std::chrono::milliseconds delay{0};
    std::vector<std::size_t> cuts{};
    std::chrono::milliseconds pause{0};
};

// The terminal at the far end: a thread takes in all zarnline writes and answers each question
// by the script; what it writes goes out whole, in order, from that thread alone.
class ScriptedTerminal {
  public:
    explicit ScriptedTerminal(std::vector<Answer> script) : script_(std::move(script)) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~ScriptedTerminal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(master_);
        close(slave_);
    }

    bool opened() const { return slave_ >= 0; }

    // Starts `program` on the terminal through the launcher, in an environment of its own with
    // `term` for TERM; the far end's thread starts once it has.
    void start(const char* program, const char* term) {
        child_ = start_on_terminal(slave_, {{program}, terminal_environment(term)}, {master_});
        thread_ = std::thread([this] { run(); });
    }

    // Bytes to go out once the ones before them have, as typed keys or unasked answers.
    // `last`: a flood stops once these are out.
    void send(std::string bytes, bool last = false) {
        const std::lock_guard lock(mutex_);
        queued_.push_back({Clock::now(), std::move(bytes), last});
    }
    // Sends `make()` again and again while nothing else waits to go out, until `stop_flood`.
    void flood(std::function<std::string()> make) {
        const std::lock_guard lock(mutex_);
        flood_ = std::move(make);
    }
    // Questions go unanswered from now on.
    void mute() {
        const std::lock_guard lock(mutex_);
        muted_ = true;
    }
    void stop_flood() {
        const std::lock_guard lock(mutex_);
        flood_ = nullptr;
    }
    // When the last of what was sent so far left, once it has.
    Clock::time_point sent_at() {
        wait_for([&] { return queued_.empty() && pending_.empty(); }, patiently);
        const std::lock_guard lock(mutex_);
        return last_sent_;
    }

    bool took(std::string_view text) {
        const std::lock_guard lock(mutex_);
        return took_locked(text);
    }
    // For a condition of `wait_for`, which holds the lock already.
    bool took_locked(std::string_view text) const { return taken_.find(text) != std::string::npos; }
    std::string taken() {
        const std::lock_guard lock(mutex_);
        return taken_;
    }
    // What came to the terminal's input and nobody read: what the shell would read next.
    std::string left_for_the_shell() {
        // Read as it stands, not line by line as the shell's modes would.
        termios modes{};
        tcgetattr(slave_, &modes);
        termios raw = modes;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &raw);
        std::string left;
        char bytes[4096];
        for (ssize_t count; (count = read(slave_, bytes, sizeof bytes)) > 0;)
            left.append(bytes, static_cast<std::size_t>(count));
        tcsetattr(slave_, TCSANOW, &modes);
        return left;
    }
    // Waits for the program's end, at most `limit`; its status, or -1 if it is still running.
    int exit_status(std::chrono::milliseconds limit) { return child_.exit_status(limit); }
    bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (condition()) return true;
            }
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }

  private:
    struct Timed {
        Clock::time_point at;
        std::string bytes;
        bool last = false;
    };

    void run() {
        while (!stop_) {
            char bytes[65536];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            {
                const std::lock_guard lock(mutex_);
                if (count > 0) taken_.append(bytes, static_cast<std::size_t>(count));
                answer_questions();
                write_due();
            }
            pollfd ready{master_, POLLIN, 0};
            if (count <= 0) poll(&ready, 1, 1);
        }
    }

    void answer_questions() {
        if (muted_) return;
        answered_.resize(script_.size());
        for (std::size_t i = 0; i < script_.size(); ++i) {
            const Answer& answer = script_[i];
            // A question cut by the end of a read is found in full next time.
            for (std::size_t at;
                 (at = taken_.find(answer.question, answered_[i])) != std::string::npos;) {
                answered_[i] = at + answer.question.size();
                auto when = Clock::now() + answer.delay;
                std::size_t from = 0;
                for (const std::size_t cut : answer.cuts) {
                    queued_.push_back({when, answer.bytes.substr(from, cut - from)});
                    from = cut;
                    when += answer.pause;
                }
                queued_.push_back({when, answer.bytes.substr(from)});
            }
        }
    }

    // Writes what is due, in order; what the terminal cannot take now waits for later.
    void write_due() {
        const auto now = Clock::now();
        for (;;) {
            if (pending_.empty()) {
                auto due = queued_.end();
                for (auto it = queued_.begin(); it != queued_.end(); ++it)
                    if (it->at <= now && (due == queued_.end() || it->at < due->at)) due = it;
                if (due != queued_.end()) {
                    pending_ = std::move(due->bytes);
                    if (due->last) flood_ = nullptr;
                    queued_.erase(due);
                } else if (flood_) {
                    pending_ = flood_();
                } else {
                    return;
                }
            }
            const ssize_t wrote = write(master_, pending_.data(), pending_.size());
            if (wrote <= 0) return;
            pending_.erase(0, static_cast<std::size_t>(wrote));
            if (pending_.empty()) last_sent_ = Clock::now();
        }
    }

    std::vector<Answer> script_;
    int master_ = -1;
    int slave_ = -1;
    Child child_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string taken_;
    std::vector<Timed> queued_;
    std::string pending_;
    std::function<std::string()> flood_;
    bool muted_ = false;
    std::vector<std::size_t> answered_; // for each answer, where its question is looked for
    Clock::time_point last_sent_{};
};

} // namespace test_support
