#pragma once

namespace console {

// Seconds since local midnight, from the system clock.
double local_time_of_day();

} // namespace console
