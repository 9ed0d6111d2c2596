"""A Background portal for tests, run as its own process on the session bus of the test.

    fake_background_portal.py grant|cannot

Answers every RequestBackground through the Response signal of its request object, as a
desktop's portal does once the person has been asked: "grant" sets start at login as asked,
"cannot" lets the program run in the background but cannot set up its start at login (as older
portals answer programs outside a sandbox). Prints each request as one JSON line.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BACKGROUND = "org.freedesktop.portal.Background"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus, grant):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.grant = grant

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if (interface, name) != (BACKGROUND, "version"):
            raise dbus.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.UInt32(1)

    @dbus.service.method(BACKGROUND, in_signature="sa{sv}", out_signature="o", sender_keyword="sender")
    def RequestBackground(self, parent_window, options, sender):
        sender_part = sender[1:].replace(".", "_")
        path = f"{PORTAL_PATH}/request/{sender_part}/{options['handle_token']}"
        asked = bool(options.get("autostart", False))
        print(json.dumps({"autostart": asked, "commandline": [str(a) for a in options.get("commandline", [])],
                          "reason": str(options.get("reason", "")), "parent_window": str(parent_window)}),
              flush=True)
        request = Request(self.bus, path)
        results = {"background": dbus.Boolean(True), "autostart": dbus.Boolean(asked if self.grant else False)}

        def respond():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.timeout_add(50, respond)
        return dbus.ObjectPath(path)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Portal(bus, sys.argv[1] == "grant")
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
