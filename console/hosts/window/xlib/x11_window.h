#pragma once

#include "console/hosts/window/common/pixel_scaler.h"

#include <X11/Xlib.h>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace console {

// A window as the X server knows it, for canvases that talk to the server directly.
struct X11Window {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    // Where the window's pixels index a colour map: the pixel showing each palette colour.
    std::optional<std::array<std::uint32_t, 256>> palette_pixels;
};

// That window of the display, where it has a true-colour visual of 15 bits or more.
std::optional<X11Window> x11_window_of(Display* display, Window window);

// Whether pixels of this visual index a colour map of 8 bits or fewer, as an 8-bit
// PseudoColor screen's do, and are sent a byte each.
bool indexes_colour_map(Display* display, const Visual* visual, int depth);

// That window, where its pixels index a colour map of 8 bits or fewer: the palette's colours
// are cells of the window's own map, shared with other clients, or the nearest it shows where
// it has no cell left.
std::optional<X11Window> x11_indexed_window_of(Display* display, Window window);

// Hands the requests made so far to the server, without waiting and without reading: XFlush
// also reads the connection for events, with two reads that find nothing where none came.
void send_requests(Display* display);

// Runs `requests` and waits for the server: false when one of them failed. Errors it catches
// are not passed on to the handler already set.
bool x11_requests_succeed(Display* display, const std::function<bool()>& requests);

} // namespace console
