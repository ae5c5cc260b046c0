#include "console/system/steady_clock.h"
#include "console/system/time_of_day.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Time points of both clocks are mixed freely (deadlines, sleeps), so they must be one clock.
TEST(Clocks, SteadyClockReadsTheRuntimesClock) {
    const auto before = std::chrono::steady_clock::now();
    const auto ours = console::SteadyClock::now();
    const auto after = std::chrono::steady_clock::now();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
}

TEST(Clocks, TimeOfDayIsLocalTime) {
    const char* old_zone = std::getenv("TZ");
    const std::string kept = old_zone ? old_zone : "";
    setenv("TZ", "UTC-3", 1); // three hours east of UTC
    tzset();
    const std::time_t before = std::time(nullptr);
    const double seconds = console::local_time_of_day();
    old_zone ? setenv("TZ", kept.c_str(), 1) : unsetenv("TZ");
    tzset();
    const double expected = static_cast<double>((before + 3 * 3600) % 86400);
    double apart = seconds - expected;
    if (apart < -43200) apart += 86400; // midnight between the two readings
    EXPECT_GE(apart, 0.0);
    EXPECT_LT(apart, 5.0);
}

} // namespace
