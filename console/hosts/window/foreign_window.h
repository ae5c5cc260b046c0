#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;

namespace console {

// The window a screen saver gives its programs to draw in, from the text of
// XSCREENSAVER_WINDOW: a hex ("0x1a00003") or decimal window id, or nothing when the text
// (or its absence) names none.
std::optional<std::uint32_t> foreign_window_id(const char* text);

// Whether the display has that window. SDL asks for it without an error handler of its own,
// and Xlib's default one ends the process with a message of Xlib's, not the program's.
bool foreign_window_exists(std::uint32_t id);

// Asks the display to tell SDL when a window it adopted changes size or needs drawing again;
// SDL watches only the windows it made itself.
void watch_foreign_window(SDL_Window* window);

} // namespace console
