/*
 * Plays back scripted keys and random fractions by counting calls, so a run's input depends on how
 * often it asks and not on timing.
 */
#include "console/hosts/headless/headless_host.h"

namespace console {

void HeadlessHost::script_fractions(std::vector<float> fractions) {
    fractions_.insert(fractions_.end(), fractions.begin(), fractions.end());
}

std::string HeadlessHost::poll_key() {
    ++polls_;
    for (const KeyAt& at : key_polls_) {
        // With two entries for the same poll, the one scripted first wins.
        if (at.poll == polls_) return at.key;
    }
    return {};
}

float HeadlessHost::next_fraction(RandomSource& seeded) {
    ++fractions_taken_;
    // The count above includes fractions from the seeded source too.
    if (fractions_.empty()) return seeded.next_fraction();
    const float fraction = fractions_.front();
    fractions_.pop_front();
    return fraction;
}

Services HeadlessHost::services() {
    return {[this] { return time_of_day_; },
            [this](RandomSource& seeded) { return next_fraction(seeded); }};
}

void HeadlessHost::finish(const ScreenModel&) {
    finished_ = true;
}

} // namespace console
