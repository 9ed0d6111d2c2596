"""Do Not Disturb for tests, run as its own process on the session bus of the test.

    fake_do_not_disturb.py notifications|portal on|off

"notifications": a notification server (org.freedesktop.Notifications) whose "Inhibited"
property is the switch, announced through PropertiesChanged. "portal": a Settings portal whose
"show-banners" in "org.gnome.desktop.notifications" is the switch's opposite, announced through
SettingChanged. Each line "on" or "off" on standard input switches it; "set" is printed after.
"read" is printed each time a client has asked for the switch, just before it is answered.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"
SETTINGS = "org.freedesktop.portal.Settings"
NAMESPACE, KEY = "org.gnome.desktop.notifications", "show-banners"


class NotificationServer(dbus.service.Object):
    bus_name, path = NOTIFICATIONS, "/org/freedesktop/Notifications"

    def __init__(self, bus, on):
        super().__init__(bus, self.path)
        self.on = on

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != NOTIFICATIONS:
            return {}
        print("read", flush=True)
        return {"Inhibited": dbus.Boolean(self.on)}

    @dbus.service.signal(dbus.PROPERTIES_IFACE, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    def switch(self, on):
        self.on = on
        self.PropertiesChanged(NOTIFICATIONS, {"Inhibited": dbus.Boolean(on)}, dbus.Array([], signature="s"))


class Portal(dbus.service.Object):
    bus_name, path = "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop"

    def __init__(self, bus, on):
        super().__init__(bus, self.path)
        self.on = on

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        if (namespace, key) != (NAMESPACE, KEY):
            raise dbus.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")
        print("read", flush=True)
        return dbus.Boolean(not self.on)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def switch(self, on):
        self.on = on
        self.SettingChanged(NAMESPACE, KEY, dbus.Boolean(not on))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    kind = {"notifications": NotificationServer, "portal": Portal}[sys.argv[1]]
    service = kind(bus, sys.argv[2] == "on")

    def on_line(source, _condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        service.switch(line.strip() == "on")
        print("set", flush=True)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_line)
    # The name is taken last, so whoever sees it can read the switch at once.
    name = dbus.service.BusName(kind.bus_name, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    loop.run()
    del name


if __name__ == "__main__":
    main()
