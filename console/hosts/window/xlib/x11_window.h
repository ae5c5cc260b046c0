#pragma once

#include "console/hosts/window/common/pixel_scaler.h"

#include <X11/Xlib.h>
#include <functional>
#include <optional>

namespace console {

// A window as the X server knows it, for canvases that talk to the server directly.
struct X11Window {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
};

// That window of the display, where it has a true-colour visual of 15 bits or more.
std::optional<X11Window> x11_window_of(Display* display, Window window);

// Hands the requests made so far to the server, without waiting and without reading: XFlush
// also reads the connection for events, with two reads that find nothing where none came.
void send_requests(Display* display);

// Runs `requests` and waits for the server: false when one of them failed. Errors it catches
// are not passed on to the handler already set.
bool x11_requests_succeed(Display* display, const std::function<bool()>& requests);

} // namespace console
