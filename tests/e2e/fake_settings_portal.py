"""A Settings portal for tests, run as its own process on the session bus of the test.

    fake_settings_portal.py SCHEME [--read-only] [--delay SECONDS]

Publishes "color-scheme" in "org.freedesktop.appearance" as SCHEME (0 none, 1 dark, 2 light).
Each line on standard input ("1", "2", ...) changes it and sends SettingChanged, as a desktop
does when the user switches its style. With --read-only it has only the older Read method; with
--delay it answers each read that many seconds late, as a portal busy starting its back ends does.
"""
import argparse
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SETTINGS = "org.freedesktop.portal.Settings"
NAMESPACE, KEY = "org.freedesktop.appearance", "color-scheme"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme, delay):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.scheme = scheme
        self.delay_ms = int(delay * 1000)

    def value(self, namespace, key):
        if (namespace, key) != (NAMESPACE, KEY):
            raise dbus.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.scheme)

    def answer(self, value, reply, error):
        def send():
            try:
                reply(value())
            except dbus.DBusException as e:
                error(e)
            return False
        GLib.timeout_add(self.delay_ms, send)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def Read(self, namespace, key, reply, error):
        # The older method wraps the value in one more variant.
        self.answer(lambda: dbus.types.UInt32(self.value(namespace, key), variant_level=1), reply, error)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def set(self, scheme):
        self.scheme = scheme
        self.SettingChanged(NAMESPACE, KEY, dbus.UInt32(scheme))


class PortalWithReadOne(Portal):
    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def ReadOne(self, namespace, key, reply, error):
        self.answer(lambda: self.value(namespace, key), reply, error)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    parser = argparse.ArgumentParser()
    parser.add_argument("scheme", type=int)
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--delay", type=float, default=0)
    args = parser.parse_args()
    kind = Portal if args.read_only else PortalWithReadOne
    portal = kind(bus, args.scheme, args.delay)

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
