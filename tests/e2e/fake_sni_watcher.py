"""A StatusNotifierWatcher for tests, run as its own process on the session bus of the test.

    fake_sni_watcher.py [--host] [--refuse | --silent]

With --host it also counts a host as registered from the start; without it, a host can register
later through RegisterStatusNotifierHost, as a panel would. Items and hosts are dropped when their
bus names leave the bus. With --refuse every item's registration fails with an error; with
--silent it is never answered.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus, with_host, items_answer="take"):
        super().__init__(bus, PATH)
        self.items_answer = items_answer
        self.bus = bus
        self.items = []
        self.hosts = {"test-host"} if with_host else set()

    def _follow(self, name, on_gone):
        def changed(owner):
            if owner == "":
                on_gone()
                match.cancel()

        match = self.bus.watch_name_owner(name, changed)

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def RegisterStatusNotifierItem(self, service, sender, reply, error):
        if self.items_answer == "refuse":
            error(dbus.DBusException("no more items", name="org.kde.StatusNotifierWatcher.Error.Refused"))
            return
        if self.items_answer == "silent":
            return
        self.take_item(service, sender)
        reply()

    def take_item(self, service, sender):
        name, path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        entry = name + path
        if entry in self.items:
            return
        self.items.append(entry)
        self.StatusNotifierItemRegistered(entry)

        def gone():
            if entry in self.items:
                self.items.remove(entry)
                self.StatusNotifierItemUnregistered(entry)

        self._follow(name, gone)

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierHost(self, service, sender):
        first = not self.hosts
        self.hosts.add(sender)
        if first:
            self.StatusNotifierHostRegistered()

        def gone():
            self.hosts.discard(sender)
            if not self.hosts:
                self.StatusNotifierHostUnregistered()

        self._follow(sender, gone)

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostUnregistered(self):
        pass

    def _properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(bool(self.hosts)),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self._properties()[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._properties()


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    flags = sys.argv[1:]
    answer = "refuse" if "--refuse" in flags else "silent" if "--silent" in flags else "take"
    watcher = Watcher(bus, "--host" in flags, answer)
    # The name is taken last, so whoever sees it can use the watcher at once.
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    GLib.MainLoop().run()
    del watcher, name


if __name__ == "__main__":
    main()
