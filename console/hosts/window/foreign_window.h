#pragma once

#include <cstdint>

struct SDL_Window;

namespace console {

// Whether the display has that window. SDL asks for it without an error handler of its own,
// and Xlib's default one ends the process with a message of Xlib's, not the program's.
bool foreign_window_exists(std::uint32_t id);

// The root window of the display's default screen (the one DISPLAY names), or 0 without one.
std::uint32_t root_window_id();

// Asks the display to tell SDL when a window it adopted changes size or needs drawing again;
// SDL watches only the windows it made itself.
void watch_foreign_window(SDL_Window* window);

} // namespace console
