#include "console/terminal/owed_answers.h"

#include "console/terminal/sequences.h"

#include <algorithm>

namespace console {

std::optional<Asked> answer_kind(std::string_view reply) {
    if (reply.size() < 3 || !reply.starts_with(csi)) return std::nullopt;
    const std::string_view body = reply.substr(csi.size(), reply.size() - csi.size() - 1);
    const bool plain = std::all_of(body.begin(), body.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
    if (!plain) return std::nullopt;
    switch (reply.back()) {
    case 'n':
        // "no malfunction", or "malfunction": an answer to the status request either way.
        if (body == "0" || body == "3") return Asked::status;
        break;
    case 'R':
        return Asked::cursor_position;
    case 't':
        if (body.starts_with("4;")) return Asked::window_pixels;
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::uint64_t OwedAnswers::asked(Asked kind, Clock::time_point now) {
    owed_.push_back({kind, next_, now});
    return next_++;
}

std::uint64_t OwedAnswers::answered(Asked kind, Clock::time_point now) {
    const auto oldest = std::find_if(owed_.begin(), owed_.end(),
                                     [&](const Owed& owed) { return owed.kind == kind; });
    if (oldest == owed_.end()) return 0;
    const std::uint64_t number = oldest->number;
    round_trips_.push_back(now - oldest->at);
    if (round_trips_.size() > round_trips_kept) round_trips_.pop_front();
    owed_.erase(oldest);
    return number;
}

std::chrono::milliseconds OwedAnswers::split_allowance() const {
    using std::chrono::milliseconds;
    constexpr milliseconds shortest{100}, longest{1000};
    if (round_trips_.empty()) return longest;
    const Clock::duration slowest = *std::max_element(round_trips_.begin(), round_trips_.end());
    return std::clamp(std::chrono::ceil<milliseconds>(2 * slowest), shortest, longest);
}

bool OwedAnswers::write_off(Clock::time_point now, Asked kind) {
    bool of_kind = false;
    while (!owed_.empty() && now - owed_.front().at >= written_off_after) {
        of_kind = of_kind || owed_.front().kind == kind;
        owed_.pop_front();
    }
    return of_kind;
}

bool OwedAnswers::owes(Asked kind) const {
    return std::any_of(owed_.begin(), owed_.end(),
                       [&](const Owed& owed) { return owed.kind == kind; });
}

OwedAnswers::Clock::time_point OwedAnswers::settled_by(Clock::time_point now) const {
    if (owed_.empty()) return now;
    return std::max(now, owed_.back().at + written_off_after);
}

} // namespace console
