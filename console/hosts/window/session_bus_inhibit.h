#pragma once

#include <string>

namespace console {

// Asks the desktop's screen saver, over the session bus, to stay away while the program runs
// (org.freedesktop.ScreenSaver.Inhibit, as SDL asks it), with no bus library: the message is
// written by hand and the answer never waited for. The request holds while the connection is
// open, so the bus connection is kept until release (or the process's end).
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
    int fd_ = -1;
};

// The unix socket path of the session bus, from DBUS_SESSION_BUS_ADDRESS (its first unix
// path or abstract name, the latter starting with '\0'), or XDG_RUNTIME_DIR/bus where the
// address is not set; empty where there is none.
std::string session_bus_path(const char* address, const char* runtime_dir);

// A method call message of the bus protocol, little-endian, with string arguments only.
std::string method_call(unsigned serial, const std::string& destination, const std::string& path,
                        const std::string& interface, const std::string& member,
                        const std::string& first = {}, const std::string& second = {},
                        int arguments = 0);

} // namespace console
