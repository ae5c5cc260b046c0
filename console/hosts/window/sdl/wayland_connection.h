#pragma once

struct SDL_Window;
struct wl_display;

namespace console {

// SDL's connection to the Wayland compositor this window is on, or nullptr on other drivers.
wl_display* wayland_connection_of(SDL_Window* window);

// Whether that connection has failed: the compositor went away or closed it. SDL then only
// posts a quit event, which would pass for the user closing the window.
bool wayland_connection_failed(wl_display* display);

} // namespace console
