#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;

namespace console {

// The window a screen saver gives its programs to draw in, from the text of
// XSCREENSAVER_WINDOW: a hex ("0x1a00003") or decimal window id, or nothing when the text
// (or its absence) names none.
std::optional<std::uint32_t> foreign_window_id(const char* text);

// Asks the display to tell SDL when a window it adopted changes size or needs drawing again;
// SDL watches only the windows it made itself.
void watch_foreign_window(SDL_Window* window);

} // namespace console
