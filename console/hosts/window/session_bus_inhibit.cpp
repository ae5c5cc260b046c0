/*
 * Sends one Inhibit call to the screen saver over a D-Bus connection opened for that alone.
 * inhibit drops the connection it held, works out the address, connects and sends; release closes
 * the connection, which ends the request. True means the message was queued for sending, not that
 * the screen saver agreed.
 */
#include "console/hosts/window/session_bus_inhibit.h"

#include <cstdlib>
#include <dbus/dbus.h>

namespace console {
namespace {

// A private connection to the bus at `address`, registered, or null.
DBusConnection* connect_to(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    // The bus accepts no other call before this registration. A private connection must be closed
    // before its last reference goes, hence the two steps on failure.
    if (bus && !dbus_bus_register(bus, &error)) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    dbus_error_free(&error);
    // A bus that goes away must not end the program, as it would by the library's default.
    if (bus) dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}

bool send_inhibit(DBusConnection* bus, const std::string& application, const std::string& reason) {
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                     "org.freedesktop.ScreenSaver", "Inhibit");
    if (!call) return false;
    const char* name = application.c_str();
    const char* why = reason.c_str();
    const bool sent = dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                               &why, DBUS_TYPE_INVALID) &&
                      dbus_connection_send(bus, call, nullptr);
    dbus_message_unref(call);
    // No main loop serves this connection, so the queued call is written out here.
    dbus_connection_flush(bus);
    return sent;
}

} // namespace

std::string session_bus_address(const char* address, const char* runtime_dir) {
    // A variable that is set but empty also ends the search here, and inhibit then gives up.
    // Otherwise a runtime directory of /run/user/1000 gives unix:path=/run/user/1000/bus.
    if (address) return address;
    if (runtime_dir && *runtime_dir) return std::string("unix:path=") + runtime_dir + "/bus";
    return {};
}

bool SessionBusInhibit::inhibit(const std::string& application, const std::string& reason) {
    release();
    const std::string address = session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                    std::getenv("XDG_RUNTIME_DIR"));
    if (address.empty()) return false;
    bus_ = connect_to(address);
    return bus_ && send_inhibit(bus_, application, reason);
}

void SessionBusInhibit::release() {
    if (!bus_) return;
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
    bus_ = nullptr;
}

} // namespace console
