#pragma once

#include <chrono>

namespace console {

// std::chrono::steady_clock with its own `now()`: the runtime's lies in a stretch of the C++
// library that nothing else here calls, and paging that stretch in cost each run 64 KiB of
// memory of its own. Same clock (CLOCK_MONOTONIC), same time points.
struct SteadyClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::steady_clock::time_point;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

} // namespace console
