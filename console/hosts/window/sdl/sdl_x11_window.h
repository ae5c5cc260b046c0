#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/xlib/x11_window.h"

#include <memory>
#include <optional>

struct SDL_Window;

// The X window behind an SDL window, for the parts of the SDL host that talk to the X server
// directly.
namespace console {

// SDL's connection of this window, or nullptr where it is not on X.
_XDisplay* x_connection_of(SDL_Window* window);

// The id of the X window behind an SDL window, or 0 where it is not on X.
unsigned long x_window_id_of(SDL_Window* window);

// The X window behind an SDL window with a true-colour visual of 15 bits or more, or nothing.
std::optional<X11Window> x11_window_of(SDL_Window* window);

// A canvas of that kind for the window, or of the next kind the display offers: the server
// scaling, pixels shared with the server, SDL's window surface.
std::unique_ptr<Canvas> make_canvas(SDL_Window* window, CanvasKind wanted);

// SDL watches only the windows it made itself: one it adopted is watched on its connection.
void watch_foreign_window(SDL_Window* window);

} // namespace console
