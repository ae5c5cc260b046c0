#pragma once

#include "console/console.h"

#include <cstdint>

namespace zarnline {

// A whole number from 0 to n - 1, each as likely, from the console's random source.
inline std::int16_t random_below(int n) {
    return static_cast<std::int16_t>(console::random_fraction() * double(n));
}

// A whole number from 1 to n, each as likely.
inline std::int16_t random_from_1(int n) {
    return static_cast<std::int16_t>(random_below(n) + 1);
}

} // namespace zarnline
