"""Notification areas for the end-to-end tests: a StatusNotifierWatcher (with or without a host)
on the test's session bus, an XEmbed system tray (trayer) on the test display, and ways to find
and use the program's icon in each."""

import os
import re
import subprocess
from pathlib import Path

import dbus
import pytest

from conftest import wait_until

HERE = Path(__file__).resolve().parent
WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
NO_TRAY_LINE = "No notification area for the tray icon"


class Watcher:
    """fake_sni_watcher.py running on a test bus."""

    def __init__(self, bus, host=True, items=None):
        """`items` "refuse" or "silent" makes the watcher fail or ignore every item's registration."""
        self.bus = bus
        self.host_connection = None
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address)
        self.process = subprocess.Popen(["/usr/bin/python3", str(HERE / "fake_sni_watcher.py")]
                                        + (["--host"] if host else []) + ([f"--{items}"] if items else []), env=env)
        wait_until(lambda: bus.connection.name_has_owner(WATCHER), message="the test watcher")

    def _get(self, name):
        watcher = self.bus.connection.get_object(WATCHER, WATCHER_PATH, introspect=False)
        return watcher.Get(WATCHER, name, dbus_interface=dbus.PROPERTIES_IFACE)

    def items(self):
        """The registered items, or none when the watcher is not there."""
        try:
            return [str(item) for item in self._get("RegisteredStatusNotifierItems")]
        except dbus.DBusException:
            return []

    def shows(self, app):
        """Whether a host would draw the app's item now."""
        try:
            host = bool(self._get("IsStatusNotifierHostRegistered"))
            return host and f"{item_name(app)}/StatusNotifierItem" in self.items()
        except dbus.DBusException:
            return False

    def register_host(self):
        """A host that registers while the watcher runs, as a panel started later would."""
        self.host_connection = dbus.bus.BusConnection(self.bus.address)
        watcher = self.host_connection.get_object(WATCHER, WATCHER_PATH, introspect=False)
        watcher.RegisterStatusNotifierHost("org.kde.StatusNotifierHost-test", dbus_interface=WATCHER)

    def stop(self):
        if self.host_connection is not None:
            self.host_connection.close()
            self.host_connection = None
        if self.process.poll() is not None:
            return  # stopped before; another watcher may hold the name now
        self.process.terminate()
        self.process.wait(timeout=10)
        wait_until(lambda: not self.bus.connection.name_has_owner(WATCHER), message="the watcher to leave")


def xfce_panel_settings(position, plugins):
    """Xfce's panel settings (its xfconf channel): one panel along the screen's edge at `position`
    (xfce4-panel's "p=" code) holding `plugins` in order, each a plugin's name or a pair of its
    name and the XML of its own settings."""
    plugins = [(plugin, "") if isinstance(plugin, str) else plugin for plugin in plugins]
    ids = "".join(f'<value type="int" value="{n}"/>' for n in range(1, len(plugins) + 1))
    entries = "".join(f'<property name="plugin-{n}" type="string" value="{name}">{own}</property>'
                      for n, (name, own) in enumerate(plugins, 1))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p={position};x=0;y=0"/>
      <property name="size" type="uint" value="32"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="plugin-ids" type="array">{ids}</property>
    </property>
  </property>
  <property name="plugins" type="empty">{entries}</property>
</channel>
"""


XFCE_PANEL_CONFIG = xfce_panel_settings(8, ["systray"])
XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"


class XfcePanel(Watcher):
    """Xfce's real panel with its status tray alone, which is the StatusNotifierWatcher and its host,
    on the test's bus and display, with its settings daemon. Read like the test watcher."""

    def __init__(self, bus, desktop):
        self.bus = bus
        self.host_connection = None
        channels = Path(os.environ["XDG_CONFIG_HOME"]) / "xfce4" / "xfconf" / "xfce-perchannel-xml"
        channels.mkdir(parents=True, exist_ok=True)
        (channels / "xfce4-panel.xml").write_text(XFCE_PANEL_CONFIG)
        self.env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        self.settings = subprocess.Popen([XFCONFD], env=self.env, stderr=subprocess.DEVNULL)
        wait_until(lambda: bus.connection.name_has_owner("org.xfce.Xfconf"), message="xfconfd")
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen(["xfce4-panel"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_until(lambda: self.bus.connection.name_has_owner(WATCHER), timeout=30, message="the Xfce panel's tray")

    def stop(self):
        """Quits the panel, as its restart does first; the settings daemon stays for the next start."""
        super().stop()

    def close(self):
        self.stop()
        self.settings.terminate()
        self.settings.wait(timeout=10)


def item_name(app, n=1):
    return f"org.kde.StatusNotifierItem-{app.pid}-{n}"


class Item:
    """The app's StatusNotifierItem and its dbusmenu, seen as a host sees them."""

    def __init__(self, app):
        self.app = app
        connection = app.bus.connection
        self.object = connection.get_object(item_name(app), "/StatusNotifierItem", introspect=False)
        menu_path = self.prop("Menu")
        self.menu = connection.get_object(item_name(app), menu_path, introspect=False)

    def prop(self, name):
        return self.object.Get(ITEM, name, dbus_interface=dbus.PROPERTIES_IFACE)

    def call(self, method, *args):
        return self.object.get_dbus_method(method, ITEM)(*args)

    def layout(self):
        revision, (root, props, children) = self.menu.GetLayout(0, -1, dbus.Array([], signature="s"),
                                                              dbus_interface=MENU)
        return root, dict(props), [(int(c[0]), dict(c[1]), list(c[2])) for c in children]

    def number_of(self, label):
        _, _, children = self.layout()
        return next(number for number, props, _ in children if props.get("label") == label)

    def click(self, label):
        """A host's "clicked" event on the menu entry; returns once the program has answered."""
        self.menu.Event(self.number_of(label), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                        dbus_interface=MENU)


class Trayer:
    """An XEmbed system tray at the bottom right of the test display."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.process = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32"],
            env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.panel = wait_until(
                lambda: desktop.x("xdotool", "search", "--onlyvisible", "--class", "trayer").split(), timeout=30,
                message="the tray panel")[0]
        except AssertionError:
            self.stop()  # a tray that shows up late would serve the display's next tests
            raise

    def icons(self, app):
        """Geometry of the app's icons embedded in the tray."""
        tree = self.desktop.x("xwininfo", "-tree", "-id", self.panel)
        icons = []
        for window in re.findall(r"^\s+(0x[0-9a-f]+) \"", tree, re.MULTILINE):
            if f"= {app.pid}" not in self.desktop.x("xprop", "-id", window, "_NET_WM_PID"):
                continue
            geometry = window_geometry(self.desktop, window)
            if geometry and geometry["viewable"]:
                icons.append(geometry)
        return icons

    def icon_centre(self, app):
        icon = wait_until(lambda: self.icons(app), message="the icon in the tray")[0]
        return icon["x"] + icon["width"] // 2, icon["y"] + icon["height"] // 2

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def tray_item(app):
    """The app's item, once it is registered and answers."""
    def registered():
        try:
            item = Item(app)
            item.prop("Status")
            return item
        except Exception:  # not registered yet
            return None
    return wait_until(registered, message="the tray item")


def window_geometry(desktop, window):
    out = desktop.x("xwininfo", "-id", str(window))
    info = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    if "Width" not in info:
        return None
    return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
            "width": int(info["Width"]), "height": int(info["Height"]),
            "viewable": info["Map State"].strip() == "IsViewable"}


def popup_menus(app):
    """Geometry of the app's open popup menus."""
    desktop = app.desktop
    menus = []
    for line in desktop.x("xwininfo", "-root", "-children").splitlines():
        match = re.match(r"\s+(0x[0-9a-f]+) .*\(\"zelo-vay", line)
        if not match:
            continue
        props = desktop.x("xprop", "-id", match.group(1), "_NET_WM_WINDOW_TYPE", "_NET_WM_PID")
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in props and f"= {app.pid}" in props:
            geometry = window_geometry(desktop, match.group(1))
            if geometry and geometry["viewable"]:
                menus.append(geometry)
    return menus


def assert_menu_at_pointer(app, x, y):
    """A menu opens with its bottom-left corner at the pointer, or its bottom-right corner when
    it would not fit to the right of it."""
    menu = wait_until(lambda: popup_menus(app), message="the tray menu")[0]
    assert menu["y"] + menu["height"] == y
    assert x in (menu["x"], menu["x"] + menu["width"] - 1), (menu, x)
    return menu


def pick_from_menu(app, menu, label):
    """Clicks an entry of the open tray menu: Show Window at the top, Quit at the bottom."""
    y = menu["y"] + 12 if label == "Show Window" else menu["y"] + menu["height"] - 12
    app.desktop.x("xdotool", "mousemove", str(menu["x"] + menu["width"] // 2), str(y), "click", "1")


def click(desktop, x, y, button=1, count=1):
    desktop.x("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(count), "--delay", "80", str(button))


def shows_no_tray(app):
    return NO_TRAY_LINE in app.stderr() and "_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()


@pytest.fixture
def trayer(desktop):
    tray = Trayer(desktop)
    yield tray
    tray.stop()


@pytest.fixture
def watchers(session_bus):
    """Starts test watchers on the test's bus; all are stopped after the test."""
    started = []

    def start(host=True, items=None):
        watcher = Watcher(session_bus, host, items)
        started.append(watcher)
        return watcher

    yield start
    for watcher in started:
        watcher.stop()

