"""Where the icon shows: a StatusNotifierWatcher with a host, else an XEmbed system tray, else
nowhere (then the window keeps a taskbar entry); followed as they come and go, never in two
places at once."""

import json
import time

import pytest

from conftest import fire_unawaited_edits, wait_until
from tray_helpers import NO_TRAY_LINE, Item, Trayer, XfcePanel, click, watchers  # noqa: F401

pytestmark = pytest.mark.tray


class Desk:
    """The trays of one test, started and stopped by the steps of a table row."""

    def __init__(self, desktop, session_bus, start_watcher):
        self.desktop = desktop
        self.session_bus = session_bus
        self.start_watcher = start_watcher
        self.watcher = None
        self.trayer = None
        self.xfce_panel = None

    def do(self, step):
        if step == "watcher with host":
            self.watcher = self.start_watcher(host=True)
        elif step == "watcher without host":
            self.watcher = self.start_watcher(host=False)
        elif step == "watcher refusing items":
            self.watcher = self.start_watcher(host=True, items="refuse")
        elif step == "watcher silent to items":
            self.watcher = self.start_watcher(host=True, items="silent")
        elif step == "host registers":
            self.watcher.register_host()
        elif step == "watcher dies":
            self.watcher.stop()
        elif step == "trayer":
            self.trayer = Trayer(self.desktop)
        elif step == "trayer dies":
            self.trayer.stop()
        elif step == "xfce4-panel":
            if self.xfce_panel:
                self.xfce_panel.start()
            else:
                self.xfce_panel = self.watcher = XfcePanel(self.session_bus, self.desktop)
        elif step == "xfce4-panel quits":
            self.xfce_panel.stop()
        else:
            raise ValueError(step)

    def where(self, app):
        """'sni', 'xembed', 'none', or 'both' for an icon shown twice."""
        # The item is looked at first: the program takes the XEmbed icon down before it registers.
        sni = self.watcher is not None and self.watcher.shows(app)
        xembed = self.trayer is not None and self.trayer.process.poll() is None and bool(self.trayer.icons(app))
        if sni and xembed:
            return "both"
        if sni or xembed:
            return "sni" if sni else "xembed"
        skips_taskbar = "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
        return "pending" if skips_taskbar else "none"

    def close(self):
        if self.trayer:
            self.trayer.stop()
        if self.xfce_panel:
            self.xfce_panel.close()


@pytest.fixture
def desk(desktop, session_bus, watchers):
    d = Desk(desktop, session_bus, watchers)
    yield d
    d.close()


def settle_at(desk, app, expected, seconds=1.0):
    """Waits for the icon to reach `expected`, then watches it stay there."""
    seen = []

    def reached():
        seen.append(desk.where(app))
        return seen[-1] == expected

    wait_until(reached, timeout=15, message=f"the icon to be {expected} (saw {seen[-3:]})")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.append(desk.where(app))
        assert seen[-1] == expected, seen
    assert "both" not in seen


# (before start, expected; then steps with the expected place after each)
ROWS = {
    "watcher with host": (["watcher with host", "trayer"], "sni", []),
    "watcher with host, no XEmbed tray": (["watcher with host"], "sni", []),
    "watcher without host": (["watcher without host", "trayer"], "xembed", []),
    "watcher without host, no XEmbed tray": (["watcher without host"], "none", []),
    "no watcher": (["trayer"], "xembed", []),
    "no tray at all": ([], "none", []),
    "watcher refuses the item": (["watcher refusing items", "trayer"], "xembed", []),
    "watcher refuses the item, no XEmbed tray": (["watcher refusing items"], "none", []),
    "watcher never answers the item": (["watcher silent to items", "trayer"], "xembed", []),
    "watcher dies and returns": (["watcher with host", "trayer"], "sni",
                                 [("watcher dies", "xembed"), ("watcher with host", "sni"),
                                  ("watcher dies", "xembed")]),
    "host registers later": (["watcher without host", "trayer"], "xembed", [("host registers", "sni")]),
    "XEmbed tray comes and goes": ([], "none", [("trayer", "xembed"), ("trayer dies", "none"), ("trayer", "xembed")]),
}


@pytest.mark.parametrize("row", ROWS.keys())
def test_icon_shows_in_one_place_following_the_trays(row, desk, start_app):
    before, expected, steps = ROWS[row]
    for step in before:
        desk.do(step)
    app = start_app(notification_area=False)
    settle_at(desk, app, expected)
    for step, expected_after in steps:
        desk.do(step)
        settle_at(desk, app, expected_after)
    assert app.alive()
    # The line about the missing tray is written each time the last tray goes, and only then.
    nones = [expected] + [after for _, after in steps]
    went_away = sum(1 for i, place in enumerate(nones) if place == "none" and (i == 0 or nones[i - 1] != "none"))
    wait_until(lambda: app.stderr().count(NO_TRAY_LINE) >= went_away, message="the lines about the missing tray")
    assert app.stderr().count(NO_TRAY_LINE) == went_away


@pytest.mark.parametrize("how", ["alt+F4", "another client destroying the window"])
def test_without_a_tray_the_close_command_ends_the_process_with_status_0(start_app, how):
    app = start_app(notification_area=False)
    app.wait_for_page()
    wait_until(lambda: NO_TRAY_LINE in app.stderr(), message="the line about the missing tray")
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()
    fire_unawaited_edits(app, "closed")
    if how == "alt+F4":
        app.press_close_keys()
    else:
        app.desktop.x("xdotool", "windowclose", str(app.xid))
    assert app.wait_exit(timeout=30) == 0
    assert app.host_stderr().count("\n") == 1  # the line about the missing tray, nothing else
    # The edits the page sent just before the close are all saved.
    assert json.loads(app.settings_file().read_text())["message"] == "closed edit 50"


def test_a_closed_window_stays_hidden_while_trays_come_and_go(desk, start_app):
    desk.do("trayer")
    app = start_app(notification_area=False)
    app.wait_for_page()
    desk.trayer.icon_centre(app)
    window = app.xid

    app.press_close_keys()
    wait_until(lambda: not app.is_viewable(), message="the window to hide")
    for step, place in [("trayer dies", "none"), ("trayer", "xembed"), ("trayer dies", "none")]:
        desk.do(step)
        time.sleep(1)
        assert not app.is_viewable(), step
    assert app.alive()
    wait_until(lambda: app.stderr().count(NO_TRAY_LINE) >= 2, message="the second line about the missing tray")
    assert app.stderr().count(NO_TRAY_LINE) == 2
    # Starting the program again reaches the running copy, whose window now has a taskbar entry.
    second = start_app(notification_area=False)
    assert second.wait_exit() == 0
    wait_until(app.is_viewable, message="the window to show")
    assert int(app.probe.WindowId()) == window
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()


# A panel that restarts: its tray goes and comes back. (starting it, ending it, where the icon shows)
PANEL_RESTARTS = {
    "StatusNotifierItem host": ("watcher with host", "watcher dies", "sni"),
    "XEmbed tray": ("trayer", "trayer dies", "xembed"),
    "Xfce's panel": ("xfce4-panel", "xfce4-panel quits", "sni"),
}
MINUTE_OVER_LINE = "The notification area has not come back for a minute: closing the window now ends Zelo Vay."


@pytest.mark.parametrize("panel", PANEL_RESTARTS)
def test_closing_the_window_while_the_panel_restarts_only_hides_it(panel, desk, start_app):
    start, end, place = PANEL_RESTARTS[panel]
    desk.do(start)
    app = start_app(notification_area=False)
    app.wait_for_page()
    settle_at(desk, app, place, seconds=0)
    desk.do(end)
    settle_at(desk, app, "none", seconds=0)  # with its taskbar entry
    app.press_close_keys()
    wait_until(lambda: not app.is_viewable(), message="alt+F4 to hide the window")
    desk.do(start)
    settle_at(desk, app, place, seconds=0)
    assert app.alive()
    # The icon is back, and brings the window back.
    if place == "sni":
        Item(app).call("Activate", 0, 0)
    else:
        click(desk.desktop, *desk.trayer.icon_centre(app))
    wait_until(app.is_viewable, message="the icon to show the window")
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
    assert MINUTE_OVER_LINE not in app.stderr()


@pytest.mark.slow
def test_once_the_tray_has_been_gone_a_minute_closing_the_window_ends_the_program(desk, start_app):
    desk.do("watcher with host")
    app = start_app(notification_area=False)
    app.wait_for_page()
    settle_at(desk, app, "sni", seconds=0)
    desk.do("watcher dies")
    settle_at(desk, app, "none", seconds=0)
    wait_until(lambda: MINUTE_OVER_LINE in app.stderr(), timeout=90, interval=0.5, message="the minute to pass")
    app.press_close_keys()
    assert app.wait_exit(timeout=30) == 0


@pytest.mark.parametrize("desktop", ["openbox", "mutter"], indirect=True)
def test_the_window_has_a_taskbar_entry_exactly_while_no_tray_shows_the_icon(desktop, start_app, watchers):
    # mutter never lists a utility window, whatever its skip-taskbar hint says: without a tray the
    # window must be an ordinary one, or nothing on GNOME would lead back to it.
    app = start_app(notification_area=False)
    app.wait_for_page()
    wait_until(lambda: NO_TRAY_LINE in app.stderr(), message="the line about the missing tray")
    for tray, listed in [(None, True), ("watcher with host", False), ("watcher dies", True)]:
        if tray == "watcher with host":
            watcher = watchers(host=True)
        elif tray == "watcher dies":
            watcher.stop()
        wait_until(lambda: ("_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()) == listed,
                   message=f"the taskbar entry to be {'there' if listed else 'gone'} ({tray or 'no tray'})")
        assert ("_NET_WM_STATE_SKIP_PAGER" not in app.wm_state()) == listed
