#include "console/hosts/window/xlib/foreign_window.h"

#include <X11/Xlib.h>

namespace console {
namespace {

bool x_error_seen = false;

int note_x_error(Display*, XErrorEvent*) {
    x_error_seen = true;
    return 0;
}

} // namespace

bool foreign_window_exists(std::uint32_t id) {
    // A connection of its own, so that the error (if any) is this question's alone.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    x_error_seen = false;
    const auto before = XSetErrorHandler(note_x_error);
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display, id, &attributes) != 0;
    XSync(display, False);
    XSetErrorHandler(before);
    XCloseDisplay(display);
    return found && !x_error_seen;
}

std::uint32_t root_window_id() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Window root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return static_cast<std::uint32_t>(root);
}

void watch_foreign_window(Display* display, unsigned long window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    // Each client has its own event mask on a window: this adds to ours alone.
    XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XFlush(display);
}

} // namespace console
