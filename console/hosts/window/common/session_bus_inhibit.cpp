#include "console/hosts/window/common/session_bus_inhibit.h"

#include <cstdlib>
#include <dbus/dbus.h>

namespace console {
namespace {

// A method call that starts no service: asking must not launch a screen saver the desktop
// does not run.
DBusMessage* call_of(const char* service, const char* path, const char* interface,
                     const char* method) {
    DBusMessage* call = dbus_message_new_method_call(service, path, interface, method);
    if (call) dbus_message_set_auto_start(call, FALSE);
    return call;
}

// Queues the call (the bus's answer, a cookie or "no such name", is not needed: the hold
// ends with the connection).
bool queue(DBusConnection* bus, DBusMessage* call, bool filled) {
    if (!call) return false;
    const bool queued = filled && dbus_connection_send(bus, call, nullptr);
    dbus_message_unref(call);
    return queued;
}

bool queue_screen_saver_inhibit(DBusConnection* bus, const char* service, const char* path,
                                const InhibitRequest& request) {
    DBusMessage* call = call_of(service, path, service, "Inhibit");
    const char* name = request.application.c_str();
    const char* why = request.reason.c_str();
    return queue(bus, call,
                 call && dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                                  &why, DBUS_TYPE_INVALID));
}

bool queue_session_manager_inhibit(DBusConnection* bus, const InhibitRequest& request) {
    DBusMessage* call = call_of("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                "org.gnome.SessionManager", "Inhibit");
    const char* name = request.application.c_str();
    const char* why = request.reason.c_str();
    const dbus_uint32_t window = request.x_window;
    const dbus_uint32_t idle = 8; // what the session calls holding off the idle state
    return queue(bus, call,
                 call && dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_UINT32,
                                                  &window, DBUS_TYPE_STRING, &why, DBUS_TYPE_UINT32,
                                                  &idle, DBUS_TYPE_INVALID));
}

// Hello first, as the bus insists, then the requests; sent without waiting for its answer,
// which is what registering would wait on.
bool queue_requests(DBusConnection* bus, const InhibitRequest& request) {
    return queue(bus,
                 call_of("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "Hello"),
                 true) &&
           queue_screen_saver_inhibit(bus, "org.freedesktop.ScreenSaver",
                                      "/org/freedesktop/ScreenSaver", request) &&
           queue_screen_saver_inhibit(bus, "org.mate.ScreenSaver", "/org/mate/ScreenSaver",
                                      request) &&
           queue_session_manager_inhibit(bus, request);
}

} // namespace

bool SessionBusInhibit::inhibit(const std::string& address, const InhibitRequest& request,
                                Clock::time_point now) {
    release();
    if (address.empty()) return false;
    DBusError error;
    dbus_error_init(&error);
    // Opening connects the socket and no more: the handshake is left to pump.
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!bus_) return false;
    // A bus that goes away must not end the program, as it would by the library's default.
    dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    if (!queue_requests(bus_, request)) {
        release();
        return false;
    }
    given_up_at_ = now + patience;
    move_along(now);
    return bus_ != nullptr;
}

void SessionBusInhibit::move_along(Clock::time_point now) {
    // One step of reading and writing, with no wait; answers read are dropped unread.
    if (!dbus_connection_read_write(bus_, 0)) return release();
    while (dbus_connection_dispatch(bus_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (!dbus_connection_has_messages_to_send(bus_)) {
        delivered_ = true;
    } else if (now >= given_up_at_) {
        release();
    }
}

void SessionBusInhibit::release() {
    if (!bus_) return;
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
    bus_ = nullptr;
    delivered_ = false;
}

} // namespace console
