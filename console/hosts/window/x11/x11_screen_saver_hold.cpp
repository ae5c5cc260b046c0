/*
 * Sets up, renews and ends the hold on one display: hold() stores the connection reset() and
 * release() use, and a null display_ means nothing is held.
 */
#include "console/hosts/window/x11/x11_screen_saver_hold.h"

#include <X11/extensions/scrnsaver.h>

namespace console {

void ScreenSaverHold::hold(Display* display, Window window, const ProgramIdentity& identity,
                           Clock::time_point now) {
    display_ = display;
    bus_.inhibit(session_bus_address(),
                 {identity.name, identity.hold_reason, static_cast<std::uint32_t>(window)}, now);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Suspending came with version 1.1 of the extension.
    if (XScreenSaverQueryExtension(display, &event_base, &error_base) &&
        XScreenSaverQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 1))) {
        XScreenSaverSuspend(display, True);
        suspended_ = true;
    }
    reset(now);
}

void ScreenSaverHold::reset(Clock::time_point now) {
    XResetScreenSaver(display_);
    // Nothing waits for a reply here, so unflushed requests, hold()'s suspend included, could
    // linger in Xlib's buffer.
    XFlush(display_);
    last_reset_ = now;
}

void ScreenSaverHold::release() {
    bus_.release();
    // Undoes only a suspend that hold() made; a repeated release sends the server nothing.
    if (display_ && suspended_) XScreenSaverSuspend(display_, False);
    display_ = nullptr;
    suspended_ = false;
}

} // namespace console
