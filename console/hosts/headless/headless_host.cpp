#include "console/hosts/headless/headless_host.h"

namespace console {

void HeadlessHost::script_fractions(std::vector<float> fractions) {
    fractions_.insert(fractions_.end(), fractions.begin(), fractions.end());
}

std::string HeadlessHost::poll_key() {
    ++polls_;
    for (const KeyAt& at : key_polls_) {
        if (at.poll == polls_) return at.key;
    }
    return {};
}

bool HeadlessHost::scripted_fraction(float& fraction) {
    ++fractions_taken_;
    if (fractions_.empty()) return false;
    fraction = fractions_.front();
    fractions_.pop_front();
    return true;
}

void HeadlessHost::finish(const ScreenModel& screen) {
    last_presented_ = screen;
    finished_ = true;
}

} // namespace console
