#pragma once

#include "console/hosts/window/common/session_bus_inhibit.h"
#include "console/hosts/window/loader/program_identity.h"
#include "console/system/steady_clock.h"

#include <X11/Xlib.h>
#include <chrono>

namespace console {

// Keeps the screen saver away while a window of the program's own shows: the desktop's asked
// over the session bus, the X server's own (and its display power saving) suspended through
// the screen saver extension where the server has it, and its idle time reset every 30
// seconds besides.
class ScreenSaverHold {
  public:
    using Clock = SteadyClock;
    // The desktop is told the program is `identity`'s.
    void hold(Display* display, Window window, const ProgramIdentity& identity,
              Clock::time_point now);
    // Renews the hold once its time has come; cheap to call at every wake-up.
    void renew(Clock::time_point now) {
        bus_.pump(now);
        if (display_ && now - last_reset_ >= reset_interval) reset(now);
    }
    // Lets the screen saver run again (on a connection still open).
    void release();

  private:
    static constexpr auto reset_interval = std::chrono::seconds(30);
    void reset(Clock::time_point now);

    SessionBusInhibit bus_;
    Display* display_ = nullptr;
    bool suspended_ = false;
    Clock::time_point last_reset_{};
};

} // namespace console
