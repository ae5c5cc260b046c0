/*
 * Adds up the local clock's hours, minutes and seconds with the fraction of the current second:
 * 01:02:03.5 gives 3723.5.
 */
#include "console/system/time_of_day.h"

#include <chrono>
#include <ctime>

namespace console {

double local_time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // `std::tm` holds no fraction, so it comes from the same clock reading.
    const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           std::chrono::duration<double>(fraction).count();
}

} // namespace console
