"""Whole desktops for the end-to-end checks that run before a release (scripts/check-desktops):
GNOME Shell as the X11 compositor, with or without its AppIndicator extension; Xfce's xfwm4 with
its panel (task list and notification area); LXQt's panel (task bar and status notifier area)
with openbox. Each is a Desktop (conftest.py) with its own session bus, on which the program is
started, and a notification area that can be started late and restarted.

Where the icon is drawn is found as a person finds it: the part of the panel that changed when
the icon came. Its menu is the host's own drawing, found the same way."""

import shutil
import subprocess
import time
from pathlib import Path

import dbus

from conftest import Desktop, SessionBus, keys_do_not_repeat, start_xvfb, wait_until
from tray_helpers import WATCHER, XFCONFD, item_name, window_geometry, xfce_panel_settings

APPINDICATOR = "ubuntu-appindicators@ubuntu.com"


def pixels(desktop, box):
    """The RGB bytes of a screen rectangle (x, y, width, height), row by row."""
    x, y, width, height = box
    ppm = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8",
                          "ppm:-"],
                         env=desktop.env, capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maximum value, each followed by one whitespace byte.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    return ppm[at + 1:]


def changed_box(desktop, box, before, after):
    """The screen rectangle around the pixels of `box` that differ between two pixels() of it."""
    x, y, width, _ = box
    columns, rows = set(), set()
    for offset in range(0, min(len(before), len(after)), 3):
        if before[offset:offset + 3] != after[offset:offset + 3]:
            pixel = offset // 3
            rows.add(pixel // width)
            columns.add(pixel % width)
    if not columns:
        return None
    return (x + min(columns), y + min(rows), max(columns) - min(columns) + 1, max(rows) - min(rows) + 1)


def centre(box):
    return box[0] + box[2] // 2, box[1] + box[3] // 2


class RealDesktop(Desktop):
    """Xvfb with a desktop's window manager and panel on a session bus of their own.

    `panel_box` is the part of the screen where the notification area draws its icons,
    `menu_box` where the icon's menu opens and `task_list_box` where the task list shows a
    button for each window (None: the desktop has no task list)."""

    panel_box = None
    menu_box = None
    task_list_box = (0, 0, 1200, 32)

    def __init__(self, home):
        self.home = Path(home)
        self.xvfb, self.display = start_xvfb("1920x1080")
        keys_do_not_repeat(self.display)
        self.window_manager = type(self).__name__
        self.bus = SessionBus()
        self.bus.start_notification_area = lambda: None  # the desktop's own panel is the notification area
        self.bus.stop_notification_area = lambda: None
        self.processes = []
        self.wm = None
        self.panel = None
        self.start_session()
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   timeout=60, message="the window manager")

    @property
    def session_env(self):
        return dict(self.env, DBUS_SESSION_BUS_ADDRESS=self.bus.address)

    def spawn(self, command, env=None, log=None):
        out = open(self.home / f"{Path(command[0]).name}.log", "a") if log is None else log
        process = subprocess.Popen(command, env=env or self.session_env, stdout=out, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def activate(self, xid, message="the window to be active"):
        """Makes a window the active one as a person does: a click into it, near its top-left
        corner (GNOME Shell, for one, refuses a window's own request for the focus while another
        has it, and xdotool's request carries no time)."""
        def active():
            if self.active_window() == int(xid):
                return True
            geometry = window_geometry(self, xid)
            seen[:] = [geometry, self.active_window()]
            self.x("xdotool", "mousemove", "--sync", str(geometry["x"] + 40), str(geometry["y"] + 40), "click", "1")
            return False

        seen = []
        try:
            wait_until(active, timeout=30, interval=0.3, message=message)
        except AssertionError as error:
            raise AssertionError(f"{error}: clicked into {seen[0]}, the active window was {seen[1]}") from None

    def has_tray(self):
        return self.bus.connection.name_has_owner(WATCHER)

    def tray_owner(self):
        """The unique bus name of the notification area's watcher, or None."""
        try:
            return str(self.bus.connection.get_name_owner(WATCHER))
        except dbus.DBusException:
            return None

    def icon_box(self, app, before):
        """Where the program's icon is drawn: what changed in the panel since `before`."""
        wait_until(lambda: self.shows_item(app), timeout=30, message="the item in the notification area")

        def drawn():
            box = changed_box(self, self.panel_box, before, pixels(self, self.panel_box))
            return box if box and box[2] >= 8 and box[3] >= 8 else None
        box = wait_until(drawn, timeout=30, message="the icon drawn in the panel")
        # An icon drawn over a few frames: let it settle, then measure again.
        time.sleep(0.5)
        return drawn()

    def shows_item(self, app):
        try:
            watcher = self.bus.connection.get_object(WATCHER, "/StatusNotifierWatcher", introspect=False)
            items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=dbus.PROPERTIES_IFACE)
        except dbus.DBusException:
            return False
        return any(item_name(app) in str(item) for item in items)

    def open_menu(self, icon):
        """Opens the icon's menu as a person does on this desktop; returns where it was drawn."""
        before = pixels(self, self.menu_box)
        self.click_for_menu(icon)

        def drawn():
            box = changed_box(self, self.menu_box, before, pixels(self, self.menu_box))
            return box if box and box[3] >= 40 else None
        wait_until(drawn, timeout=15, message="the icon's menu")
        time.sleep(0.5)  # menus fade in
        return drawn()

    def click_for_menu(self, icon):
        self.x("xdotool", "mousemove", "--sync", *map(str, centre(icon)), "click", "3")

    def activate_icon(self, icon):
        """What a person does to the icon to have the window shown: a click."""
        self.x("xdotool", "mousemove", "--sync", *map(str, centre(icon)), "click", "1")


    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.xvfb.terminate()
        self.xvfb.wait(timeout=10)
        self.bus.close()


class GnomeShell(RealDesktop):
    """GNOME Shell 43 as the X11 window manager and compositor. Its settings are a key file, so
    that the extension can be turned on and off as the person would in Extensions; the login
    manager and the rest of the system bus are missing, on a bus of their own."""

    panel_box = (1200, 0, 720, 32)
    menu_box = (1300, 0, 620, 400)
    task_list_box = None  # the overview and the Alt+Tab switcher instead: see the pictures

    def __init__(self, home, appindicator=True):
        self.appindicator = appindicator
        super().__init__(home)

    def start_session(self):
        settings = self.home / ".config" / "glib-2.0" / "settings"
        settings.mkdir(parents=True, exist_ok=True)
        self.keyfile = settings / "keyfile"
        self.write_extensions(self.appindicator)
        self.system_bus = SessionBus()
        self.start_shell()
        if self.appindicator:
            wait_until(self.has_tray, timeout=30, message="the AppIndicator extension's watcher")
        self.leave_overview()

    def start_shell(self):
        """GNOME Shell, once its start-up animation, which opens the overview, is over: it logs a
        line then."""
        log = self.home / "gnome-shell.log"

        def starts():
            return log.read_text().count("GNOME Shell started at") if log.exists() else 0
        before = starts()
        self.wm = self.spawn(["gnome-shell", "--x11", "--replace"], self.shell_env)
        wait_until(lambda: starts() > before, timeout=60, message="GNOME Shell's start")

    @property
    def shell_env(self):
        return dict(self.session_env, GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=str(self.home / ".config"),
                    XDG_SESSION_TYPE="x11", XDG_CURRENT_DESKTOP="GNOME",
                    DBUS_SYSTEM_BUS_ADDRESS=self.system_bus.address)

    def close(self):
        super().close()
        self.system_bus.close()

    def write_extensions(self, enabled):
        # No hot corner: the pointer that the checks move about would open the overview. No
        # animations: the pictures show what the shell shows once it has settled.
        self.keyfile.write_text("[org/gnome/desktop/interface]\nenable-hot-corners=false\nenable-animations=false\n\n"
                                "[org/gnome/shell]\nenabled-extensions=[%s]\n"
                                % (f"'{APPINDICATOR}'" if enabled else ""))

    def shell(self):
        return self.bus.connection.get_object("org.gnome.Shell", "/org/gnome/Shell", introspect=False)

    def overview_active(self):
        return bool(self.shell().Get("org.gnome.Shell", "OverviewActive", dbus_interface=dbus.PROPERTIES_IFACE))

    def leave_overview(self):
        """GNOME starts in its overview; Escape leaves it, as the person would."""
        def left():
            active = self.overview_active()
            if active:
                self.x("xdotool", "key", "Escape")
            return not active
        wait_until(left, timeout=30, interval=0.5, message="the overview to close")

    def extension(self, method):
        extensions = self.bus.connection.get_object("org.gnome.Shell", "/org/gnome/Shell", introspect=False)
        return extensions.get_dbus_method(method, "org.gnome.Shell.Extensions")(APPINDICATOR)

    def start_tray(self):
        self.extension("EnableExtension")
        wait_until(self.has_tray, timeout=30, message="the AppIndicator extension's watcher")

    def stop_tray(self):
        self.extension("DisableExtension")
        wait_until(lambda: not self.has_tray(), timeout=30, message="the watcher to leave")

    def restart_tray(self):
        """GNOME Shell's own restart on X11 (Alt+F2, r): the whole shell and its extension."""
        self.wm.terminate()
        self.wm.wait(timeout=30)
        wait_until(lambda: not self.has_tray(), timeout=30, message="the watcher to leave")
        self.start_shell()
        wait_until(self.has_tray, timeout=30, message="the AppIndicator extension's watcher")
        self.leave_overview()

    def activate_icon(self, icon):
        """The extension opens the menu of an icon that has one at a single click (and at a
        right click, used here for the menu), and activates the item at a double click."""
        self.x("xdotool", "mousemove", "--sync", *map(str, centre(icon)),
               "click", "--repeat", "2", "--delay", "80", "1")


XFCE_PANEL = xfce_panel_settings(6, [
    "tasklist",
    ("separator", '<property name="expand" type="bool" value="true"/><property name="style" type="uint" value="0"/>'),
    "systray"])


class Xfce(RealDesktop):
    """xfwm4 with Xfce's panel at the top: its task list, and its notification area (the
    StatusNotifierWatcher and host, and the XEmbed tray), with its settings daemon."""

    panel_box = (1500, 0, 420, 32)
    menu_box = (1300, 0, 620, 400)

    def start_session(self):
        self.env_extra = {"XDG_CONFIG_HOME": str(self.home / ".config"), "XDG_CURRENT_DESKTOP": "XFCE"}
        channels = self.home / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml"
        channels.mkdir(parents=True, exist_ok=True)
        (channels / "xfce4-panel.xml").write_text(XFCE_PANEL)
        self.spawn([XFCONFD], self.xfce_env)
        wait_until(lambda: self.bus.connection.name_has_owner("org.xfce.Xfconf"), message="xfconfd")
        self.wm = self.spawn(["xfwm4", "--compositor=off"], self.xfce_env)

    @property
    def xfce_env(self):
        return dict(self.session_env, **self.env_extra)

    def start_tray(self):
        self.panel = self.spawn(["xfce4-panel"], self.xfce_env)
        wait_until(self.has_tray, timeout=30, message="the Xfce panel's notification area")

    def stop_tray(self):
        subprocess.run(["xfce4-panel", "--quit"], env=self.xfce_env, capture_output=True)
        self.panel.wait(timeout=30)
        wait_until(lambda: not self.has_tray(), timeout=30, message="the watcher to leave")

    def restart_tray(self):
        """What the panel's Restart does: it quits and runs itself again."""
        before = self.tray_owner()
        subprocess.run(["xfce4-panel", "--restart"], env=self.xfce_env, capture_output=True)
        wait_until(lambda: self.tray_owner() not in (None, before), timeout=30,
                   message="the Xfce panel's notification area back")


LXQT_PANEL = """[General]
__userfile__=true

[panel1]
plugins=taskbar,spacer,statusnotifier,tray
position=Top
desktop=0
panelSize=32
alignment=-1
width=100
width-percent=true

[taskbar]
type=taskbar
buttonWidth=220
groupingEnabled=false

[spacer]
type=spacer
expandable=true

[statusnotifier]
alignment=Right
type=statusnotifier

[tray]
type=tray
alignment=Right
"""


class Lxqt(RealDesktop):
    """LXQt's panel at the top with its task bar, status notifier area and XEmbed tray, on
    openbox, the window manager LXQt sessions start by default."""

    panel_box = (1500, 0, 420, 32)
    menu_box = (1300, 0, 620, 400)

    def start_session(self):
        config = self.home / ".config" / "lxqt"
        config.mkdir(parents=True, exist_ok=True)
        (config / "panel.conf").write_text(LXQT_PANEL)
        self.wm = self.spawn(["openbox"], self.lxqt_env)

    @property
    def lxqt_env(self):
        return dict(self.session_env, XDG_CONFIG_HOME=str(self.home / ".config"), XDG_CURRENT_DESKTOP="LXQt")

    def start_tray(self):
        self.panel = self.spawn(["lxqt-panel"], self.lxqt_env)
        wait_until(self.has_tray, timeout=30, message="the LXQt panel's status notifier area")

    def stop_tray(self):
        self.panel.terminate()
        self.panel.wait(timeout=30)
        wait_until(lambda: not self.has_tray(), timeout=30, message="the watcher to leave")

    def restart_tray(self):
        self.stop_tray()
        self.start_tray()


DESKTOPS = {
    "gnome-shell": lambda home: GnomeShell(home),
    "gnome-shell-without-appindicator": lambda home: GnomeShell(home, appindicator=False),
    "xfce": Xfce,
    "lxqt": Lxqt,
}


def available(name):
    tools = {"gnome-shell": ["gnome-shell"], "gnome-shell-without-appindicator": ["gnome-shell"],
             "xfce": ["xfwm4", "xfce4-panel"], "lxqt": ["lxqt-panel", "openbox"]}[name]
    extension = Path("/usr/share/gnome-shell/extensions") / APPINDICATOR
    return all(shutil.which(tool) for tool in tools) and (name != "gnome-shell" or extension.exists())
