/*
 * Paces output through two independent gates, an unanswered status request and a picture's time
 * budget, and reports ready only when both have cleared.
 */
#include "console/hosts/pixel/output_flow.h"

#include <algorithm>
#include <utility>

namespace console {

OutputFlow::OutputFlow(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void OutputFlow::echo_requested() {
    // Bytes written while this answer is pending count towards the next request.
    echo_bytes_ = bytes_since_echo_;
    bytes_since_echo_ = 0;
    awaiting_ = true;
    echo_sent_ = now_();
}

bool OutputFlow::echo_answered() {
    if (!awaiting_) return false;
    awaiting_ = false;
    // Up at once, down slowly: a small drawing answered late says more about latency than
    // about rate.
    const std::chrono::duration<double> waited = now_() - echo_sent_;
    const double rate = static_cast<double>(echo_bytes_) / std::max(waited.count(), 1e-4);
    // 50,000 bytes answered in 0.1 s measure 500,000 a second; an earlier 800,000 then drops only
    // to 720,000.
    link_rate_ = std::max(link_rate_ * 0.9, rate);
    return true;
}

void OutputFlow::picture_sent(std::size_t bytes, Clock::duration at_least) {
    const auto taken = std::chrono::microseconds(
        static_cast<long>(static_cast<double>(bytes) * 1e6 / picture_bytes_per_second));
    free_at_ = now_() + std::max<Clock::duration>(taken, at_least);
}

bool OutputFlow::awaiting_echo() const {
    // Expiry leaves `awaiting_` set, so a late answer is still measured.
    return awaiting_ && now_() < echo_sent_ + echo_timeout;
}

bool OutputFlow::ready() const {
    return !awaiting_echo() && now_() >= free_at_;
}

} // namespace console
