#pragma once

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace test_support {

constexpr double link_bytes_per_second = 115'200 / 10.0; // 8 data bits, a start and a stop bit

// The far end of a pseudo-terminal over a slow link (115,200 bit/s unless said): it reads no
// faster than the link carries, and answers as a terminal does once it has taken the bytes
// before a question. It reads only while `carry` runs, in the caller's thread.
class SlowTerminal {
    using Clock = std::chrono::steady_clock;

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

} // namespace test_support
