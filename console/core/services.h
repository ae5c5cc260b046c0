#pragma once

#include "console/system/random_source.h"
#include "console/system/time_of_day.h"

#include <functional>

namespace console {

// The clock and the random source of a run. The defaults are the system clock and the seeded
// random source; a test hands in its script instead.
struct Services {
    std::function<double()> time_of_day = local_time_of_day;
    // Gives the next fraction; `seeded` is the run's source as the program seeded it.
    std::function<float(RandomSource& seeded)> random_fraction = [](RandomSource& seeded) {
        return seeded.next_fraction();
    };
};

} // namespace console
