#include "console/hosts/window/xlib/x11_window.h"

#include <X11/Xlibint.h>

namespace console {
namespace {

bool x_error = false;
int note_x_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

} // namespace

std::optional<X11Window> x11_window_of(Display* display, Window window) {
    X11Window target;
    target.display = display;
    target.window = window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(target.display, target.window, &attributes)) return {};
    // SDL may pick a DirectColor visual; it sets that one's colour map to pass colours through.
    const int kind = attributes.visual->c_class;
    if ((kind != TrueColor && kind != DirectColor) || attributes.depth < 15) return {};
    target.visual = attributes.visual;
    target.depth = attributes.depth;
    return target;
}

void send_requests(Display* display) {
    LockDisplay(display);
    _XSend(display, nullptr, 0);
    UnlockDisplay(display);
}

bool x11_requests_succeed(Display* display, const std::function<bool()>& requests) {
    x_error = false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(note_x_error);
    const bool sent = requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !x_error;
}

} // namespace console
