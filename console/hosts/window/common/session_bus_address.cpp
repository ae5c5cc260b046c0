/*
 * Picks the session bus's address from two strings, either of which may be null.
 */
#include "console/hosts/window/common/session_bus_inhibit.h"

#include <cstdlib>

namespace console {

std::string session_bus_address(const char* address, const char* runtime_dir) {
    // A set but empty address wins too, and inhibit then returns false.
    if (address) return address;
    if (runtime_dir && *runtime_dir) return std::string("unix:path=") + runtime_dir + "/bus";
    return {};
}

std::string session_bus_address() {
    return session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                               std::getenv("XDG_RUNTIME_DIR"));
}

} // namespace console
