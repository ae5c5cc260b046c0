#include "console/system/time_of_day.h"

#include <ctime>

namespace console {

// From clock_gettime rather than std::chrono::system_clock, for the reason SteadyClock gives.
double local_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace console
