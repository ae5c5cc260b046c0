#include "console/hosts/window/common/session_bus_inhibit.h"

namespace console {

// Built without libdbus: there is no session bus to ask, and only the X server's own screen
// saver is held off.
bool SessionBusInhibit::inhibit(const std::string&, const InhibitRequest&, Clock::time_point) {
    return false;
}

void SessionBusInhibit::move_along(Clock::time_point) {}

void SessionBusInhibit::release() {}

} // namespace console
