"""The desktop's real xdg-desktop-portal with its GNOME and GTK back ends, started on a test's
private bus as a GNOME session starts them."""

import os
import subprocess

import dbus
import pytest

from conftest import wait_until

LIBEXEC = "/usr/libexec"
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


class RealDesktopPortal:
    """Runs until stop(). `config_home` is the XDG_CONFIG_HOME of the portal and its back ends:
    where a back end writes autostart entries."""

    def __init__(self, desktop, bus, config_home):
        self.bus = bus
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address, XDG_CONFIG_HOME=str(config_home),
                   XDG_CURRENT_DESKTOP="GNOME")
        self.processes = []
        try:
            self.start(env)
        except BaseException:
            self.stop()
            raise

    def start(self, env):
        # The bus starts nothing on demand: the portal's helpers come first, then the portal.
        # The Background portal needs the GNOME back end: the GTK one has no Background part.
        for program, package, name in (
                ("xdg-permission-store", "xdg-desktop-portal", "org.freedesktop.impl.portal.PermissionStore"),
                ("xdg-desktop-portal-gtk", "xdg-desktop-portal-gtk", "org.freedesktop.impl.portal.desktop.gtk"),
                ("xdg-desktop-portal-gnome", "xdg-desktop-portal-gnome", "org.freedesktop.impl.portal.desktop.gnome"),
                ("xdg-desktop-portal", "xdg-desktop-portal", PORTAL)):
            if not os.path.exists(f"{LIBEXEC}/{program}"):
                pytest.fail(f"{LIBEXEC}/{program} is missing: install the Debian package {package}")
            self.processes.append(subprocess.Popen([f"{LIBEXEC}/{program}"], env=env, stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
            wait_until(lambda: self.bus.connection.name_has_owner(name), message=f"{program} on the bus")
        wait_until(lambda: "org.freedesktop.portal.Background" in self.interfaces(),
                   message="the Background portal")

    def interfaces(self):
        portal = self.bus.connection.get_object(PORTAL, PORTAL_PATH)
        return dbus.Interface(portal, "org.freedesktop.DBus.Introspectable").Introspect()

    def request_autostart(self, commandline):
        """Asks for start at login as a program outside a sandbox would: the request comes from
        this test's own connection, which the portal takes for a host program."""
        portal = self.bus.connection.get_object(PORTAL, PORTAL_PATH)
        options = {"handle_token": "zelo_test", "autostart": True, "commandline": commandline,
                   "reason": "start at login"}
        return dbus.Interface(portal, "org.freedesktop.portal.Background").RequestBackground("", options)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(timeout=10)
