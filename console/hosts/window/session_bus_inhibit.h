#pragma once

#include <string>

struct DBusConnection;

namespace console {

// Asks the desktop's screen saver, over the session bus, to stay away while the program runs
// (org.freedesktop.ScreenSaver.Inhibit, as SDL asks it). The request holds while the connection
// is open, so the connection is kept until release (or the process's end); the answer is never
// waited for.
class SessionBusInhibit {
  public:
    SessionBusInhibit() = default;
    ~SessionBusInhibit() { release(); }
    SessionBusInhibit(const SessionBusInhibit&) = delete;
    SessionBusInhibit& operator=(const SessionBusInhibit&) = delete;

    // False where there is no session bus to ask, or it would not take the program.
    bool inhibit(const std::string& application, const std::string& reason);
    void release();

  private:
    DBusConnection* bus_ = nullptr;
};

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, or the socket in XDG_RUNTIME_DIR where
// that is not set; empty where there is neither, so that no bus is ever started just to be
// asked.
std::string session_bus_address(const char* address, const char* runtime_dir);

} // namespace console
