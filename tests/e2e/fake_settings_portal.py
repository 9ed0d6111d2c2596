"""A Settings portal for tests, run as its own process on the session bus of the test.

    fake_settings_portal.py SCHEME [--read-only]

Publishes "color-scheme" in "org.freedesktop.appearance" as SCHEME (0 none, 1 dark, 2 light).
Each line on standard input ("1", "2", ...) changes it and sends SettingChanged, as a desktop
does when the user switches its style. With --read-only it has only the older Read method.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SETTINGS = "org.freedesktop.portal.Settings"
NAMESPACE, KEY = "org.freedesktop.appearance", "color-scheme"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.scheme = scheme

    def value(self, namespace, key):
        if (namespace, key) != (NAMESPACE, KEY):
            raise dbus.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.scheme)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        # The older method wraps the value in one more variant.
        return dbus.types.UInt32(self.value(namespace, key), variant_level=1)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def set(self, scheme):
        self.scheme = scheme
        self.SettingChanged(NAMESPACE, KEY, dbus.UInt32(scheme))


class PortalWithReadOne(Portal):
    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        return self.value(namespace, key)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    kind = Portal if "--read-only" in sys.argv[2:] else PortalWithReadOne
    portal = kind(bus, int(sys.argv[1]))

    def on_line(source, _condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        portal.set(int(line))
        print("set", flush=True)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_line)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus, do_not_queue=True)
    loop = GLib.MainLoop()
    loop.run()
    del name


if __name__ == "__main__":
    main()
