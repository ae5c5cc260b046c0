/*
 * Gets the Wayland connection from an SDL window and asks libwayland whether it has hit a fatal
 * error; a null connection, as on other drivers, counts as not failed.
 */
#include "console/hosts/window/sdl/wayland_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client-core.h>

namespace console {

wl_display* wayland_connection_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    return info.info.wl.display;
}

bool wayland_connection_failed(wl_display* display) {
    return display && wl_display_get_error(display) != 0;
}

} // namespace console
