#pragma once

#include "console/core/host.h"
#include "console/core/services.h"

#include <deque>
#include <string>
#include <vector>

namespace console {

// A host for tests and benchmarks: keys from a script, and a record of the reports and key
// waits. Its `services` give a fixed clock and the scripted random fractions.
class HeadlessHost : public Host {
  public:
    // The key text that the poll numbered `poll` (counting from 1) will find.
    void script_key_at_poll(long poll, std::string key = "a") { key_polls_.push_back({poll, key}); }
    // Fractions handed out before the real random source takes over.
    void script_fractions(std::vector<float> fractions);
    void set_time_of_day(double seconds) { time_of_day_ = seconds; }
    void set_graphics_available(bool available) { graphics_available_ = available; }
    void set_keyboard(bool keyboard) { keyboard_ = keyboard; }

    long polls() const { return polls_; }
    long fractions_taken() const { return fractions_taken_; }
    const std::string& report_text() const { return report_; }
    bool finished() const { return finished_; }

    bool open_graphics() override { return graphics_available_; }
    void present(const ScreenModel&) override {}
    std::string poll_key() override;
    bool has_keyboard() const override { return keyboard_; }
    void wait_key(const ScreenModel&) override { ++key_waits_; }
    void report(const ScreenModel&, std::string_view text) override { report_ += text; }
    void finish(const ScreenModel&) override;

    int key_waits() const { return key_waits_; }

    // The clock and random source that read this host's script; valid while the host lives.
    Services services();

  private:
    float next_fraction(RandomSource& seeded);

    struct KeyAt {
        long poll;
        std::string key;
    };
    std::vector<KeyAt> key_polls_;
    std::deque<float> fractions_;
    long polls_ = 0;
    long fractions_taken_ = 0;
    double time_of_day_ = 12 * 3600.0;
    bool graphics_available_ = true;
    bool keyboard_ = false;
    bool finished_ = false;
    int key_waits_ = 0;
    std::string report_;
};

} // namespace console
