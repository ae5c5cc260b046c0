#include "console/hosts/window/sdl/wayland_connection.h"

namespace console {

// Built without Wayland, SDL is started on its Wayland driver only where the user chose it
// (SDL_VIDEODRIVER, video_drivers.h), and there a compositor that went away cannot be told
// from the window closed.
wl_display* wayland_connection_of(SDL_Window*) {
    return nullptr;
}

bool wayland_connection_failed(wl_display*) {
    return false;
}

} // namespace console
