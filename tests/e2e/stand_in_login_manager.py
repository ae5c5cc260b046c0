#!/usr/bin/python3
"""The system's login manager as far as xscreensaver's systemd helper asks it, on the bus that
DBUS_SYSTEM_BUS_ADDRESS names: it grants every inhibitor lock (an open pipe, as the real one
hands out) and sends nothing. Runs until killed; prints "ready" once it owns its name."""
import os

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")
        self.held = []

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        reading, writing = os.pipe()
        self.held.append(writing)
        return dbus.types.UnixFd(reading)

    @dbus.service.signal("org.freedesktop.login1.Manager", signature="b")
    def PrepareForSleep(self, starting):
        pass


DBusGMainLoop(set_as_default=True)
bus = dbus.SystemBus()
name = dbus.service.BusName("org.freedesktop.login1", bus)
manager = Manager(bus)
print("ready", flush=True)
GLib.MainLoop().run()
