#pragma once

#include <string>

union SDL_Event;

namespace console {

// A pressed key's text, "close" for a closed window, or empty text for every other event:
// a modifier pressed alone, a mouse click, a window change.
std::string key_of_event(const SDL_Event& event);

} // namespace console
