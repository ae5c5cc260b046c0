#pragma once

#include "console/system/steady_clock.h"

#include <chrono>
#include <cstdint>
#include <string>

struct DBusConnection;

namespace console {

// What the desktop is told of the program holding the screen saver off.
struct InhibitRequest {
    std::string application;
    std::string reason;
    std::uint32_t x_window = 0; // the window on X, for the session managers that ask; else 0
};

// Asks the desktop's screen saver, over the session bus, to stay away while the program runs,
// at each name a desktop listens on: org.freedesktop.ScreenSaver (xscreensaver's systemd
// helper, KDE, Xfce), org.mate.ScreenSaver and org.gnome.SessionManager. The requests hold
// while the connection is open, so it is kept until release (or the process's end).
//
// Nothing here ever waits on the bus: a bus that takes the connection and never answers would
// freeze the window. The requests are queued at once and moved along by pump, from the host's
// own wake-ups; a bus that has not taken them within `patience` is given up, and the program
// goes on without it.
class SessionBusInhibit {
  public:
    using Clock = SteadyClock;
    static constexpr auto patience = std::chrono::seconds(10);

    SessionBusInhibit() = default;
    ~SessionBusInhibit() { release(); }
    SessionBusInhibit(const SessionBusInhibit&) = delete;
    SessionBusInhibit& operator=(const SessionBusInhibit&) = delete;

    // Queues the requests on a bus at `address` (session_bus_address's); false where there is
    // none to ask, or it cannot be reached.
    bool inhibit(const std::string& address, const InhibitRequest& request, Clock::time_point now);
    // Moves what is queued without blocking; cheap once everything has gone out.
    void pump(Clock::time_point now) {
        if (bus_ && !delivered_) move_along(now);
    }
    // Whether every request has reached the bus.
    bool delivered() const { return bus_ && delivered_; }
    // Whether a connection is open: asking, or holding what was asked.
    bool asking() const { return bus_ != nullptr; }
    void release();

  private:
    void move_along(Clock::time_point now);

    DBusConnection* bus_ = nullptr;
    bool delivered_ = false;
    Clock::time_point given_up_at_{};
};

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, or the socket in XDG_RUNTIME_DIR where
// that is not set; empty where there is neither, so that no bus is ever started just to be
// asked.
std::string session_bus_address(const char* address, const char* runtime_dir);

// The same, read from the environment.
std::string session_bus_address();

} // namespace console
