"""The program on desktops unlike the usual stacking X11 one: a tiling window manager, and a
Wayland session without any X11 display."""

import json
import os
import subprocess

import pytest

from conftest import App, wait_until
from tray_helpers import Item, item_name

CENTRED = ((1920 - 600) // 2, (1080 - 240) // 2, 600, 240)
WAYLAND_LINE = ("No X11 display: on Wayland the desktop places the window, may give it a taskbar entry and may "
                "leave it behind other windows when it comes back.\n")


def i3_path_to(desktop, xid):
    """The containers of i3's layout tree from the root down to the one that holds the window."""
    def search(node, path):
        path = path + [node]
        if node.get("window") == xid:
            return path
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            found = search(child, path)
            if found:
                return found
        return None
    return search(json.loads(desktop.x("i3-msg", "-t", "get_tree")), [])


@pytest.mark.parametrize("desktop", ["i3"], indirect=True)
def test_a_tiling_window_manager_floats_the_window_centred_and_frameless(app, desktop):
    def placement():
        info = app.window_info()
        return info["viewable"] and (info["x"], info["y"], info["width"], info["height"])

    for shown in ("at start", "when shown again"):
        wait_until(lambda: placement() == CENTRED, message=f"the window centred at its size {shown}")
        path = i3_path_to(desktop, app.xid)
        assert any(node["type"] == "floating_con" for node in path), shown
        assert path[-1]["border"] == "none", shown
        assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
        app.hide_from_page()
        assert app.call_host("show_window") == {"ok": None}
    assert app.host_stderr() == ""


class WaylandSession:
    """weston started without XWayland: no X11 display for its clients. It runs in a window of
    the test display, which gives it a keyboard and a pointer (its headless back end has no input
    seat at all, which no desktop lacks and on which GTK itself prints criticals)."""

    def __init__(self, desktop, folder):
        runtime = folder / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=str(runtime), NO_AT_BRIDGE="1")
        self.compositor = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman",
                                            "--socket=wayland-zelo", "--idle-time=0"],
                                           env=dict(self.env, DISPLAY=desktop.display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: (runtime / "wayland-zelo").exists(), message="the compositor's socket")
        self.env["WAYLAND_DISPLAY"] = "wayland-zelo"

    def close(self):
        self.compositor.terminate()
        self.compositor.wait(timeout=10)


@pytest.fixture
def wayland(desktop, tmp_path):
    session = WaylandSession(desktop, tmp_path)
    yield session
    session.close()


@pytest.mark.tray
def test_a_wayland_session_without_x11_runs_the_program_until_quit(wayland, session_bus, config_home):
    session_bus.start_notification_area()
    app = App(wayland, session_bus, config_home)
    try:
        assert app.wait_for_page() == "Zelo vay on task?"
        wait_until(lambda: app.eval("return !document.hidden"), message="the window to show")
        # Hidden by its page and shown again by the countdown's call, as on X11.
        assert app.call_host("plugin:window|hide", {"label": "main"}) == {"ok": None}
        wait_until(lambda: app.eval("return document.hidden"), message="the window to hide")
        assert app.call_host("show_window") == {"ok": None}
        wait_until(lambda: app.eval("return !document.hidden"), message="the window to show again")
        assert app.alive()
        assert app.host_stderr() == WAYLAND_LINE
        # The tray icon lives on the session bus whatever the display.
        wait_until(lambda: session_bus.connection.name_has_owner(item_name(app)), message="the tray item")
        Item(app).click("Quit")
        assert app.wait_exit(timeout=30) == 0
    finally:
        app.stop()
