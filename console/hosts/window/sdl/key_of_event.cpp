/*
 * Reduces an SDL event to text for the host's polling and waiting, where empty text means carry
 * on.
 */
#include "console/hosts/window/sdl/key_of_event.h"

#include <SDL.h>

namespace console {
namespace {

// Lock keys count too, so Caps Lock alone never ends wait_key.
bool is_lone_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_MODE:
        return true;
    default:
        return false;
    }
}

std::string key_text(const SDL_Keysym& key) {
    std::string name = SDL_GetKeyName(key.sym);
    if (name.empty()) name = SDL_GetScancodeName(key.scancode);
    // Never empty, or the callers would miss the press.
    if (name.empty()) name = "key";
    return name;
}

} // namespace

std::string key_of_event(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return "close";
    // A held key's repeats pass here too.
    if (event.type == SDL_KEYDOWN && !is_lone_modifier(event.key.keysym.sym)) {
        return key_text(event.key.keysym);
    }
    return {};
}

} // namespace console
