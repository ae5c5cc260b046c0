#!/usr/bin/python3
"""Stand-ins for the bus services a test needs and cannot run for real, each printing "ready"
once it owns its name and then what it is asked, until killed.

  login-manager    the system's login manager as far as xscreensaver's systemd helper asks
                   it (on the bus DBUS_SYSTEM_BUS_ADDRESS names): every inhibitor lock is
                   granted, as an open pipe like the real one's
  session-manager  GNOME's session manager as far as a program holding off the idle state
                   talks to it (on the session bus): "inhibit APP WINDOW REASON FLAGS" for
                   each request, and "released APP" once the asking connection is gone
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class LoginManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")
        self.held = []

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        reading, writing = os.pipe()
        self.held.append(writing)
        return dbus.types.UnixFd(reading)


class SessionManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/SessionManager")
        self.bus = bus
        self.cookies = 0

    @dbus.service.method("org.gnome.SessionManager", in_signature="susu", out_signature="u",
                         sender_keyword="sender")
    def Inhibit(self, app, window, reason, flags, sender=None):
        print(f"inhibit {app} {window:#x} {reason!r} {flags}", flush=True)

        def gone(owner):
            if not owner:
                print(f"released {app}", flush=True)

        self.bus.watch_name_owner(sender, gone)
        self.cookies += 1
        return self.cookies


DBusGMainLoop(set_as_default=True)
role = sys.argv[1]
if role == "login-manager":
    bus = dbus.SystemBus()
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    service = LoginManager(bus)
else:
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.gnome.SessionManager", bus)
    service = SessionManager(bus)
print("ready", flush=True)
GLib.MainLoop().run()
