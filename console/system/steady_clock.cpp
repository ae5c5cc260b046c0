/*
 * Reads the monotonic clock and joins its seconds and nanoseconds into one time point, cast to the
 * clock's own tick.
 */
#include "console/system/steady_clock.h"

#include <ctime>

namespace console {

SteadyClock::time_point SteadyClock::now() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return time_point(std::chrono::duration_cast<duration>(std::chrono::seconds(now.tv_sec) +
                                                           std::chrono::nanoseconds(now.tv_nsec)));
}

} // namespace console
