#pragma once

#include <cstdint>

struct _XDisplay;

namespace console {

// Whether the display has that window. Asked on a connection of its own, so that the answer
// never goes to the error handler of a connection already in use.
bool foreign_window_exists(std::uint32_t id);

// The root window of the display's default screen (the one DISPLAY names), or 0 without one.
std::uint32_t root_window_id();

// Asks the display to tell this connection when a window not its own changes size or needs
// drawing again: the events its owner gets, and no more.
void watch_foreign_window(_XDisplay* display, unsigned long window);

} // namespace console
