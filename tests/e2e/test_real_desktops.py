"""The program on whole desktops, as a person meets it: GNOME Shell (with the AppIndicator
extension and without it), Xfce and LXQt (real_desktops.py). Run before a release by
scripts/check-desktops, not in the test run: the desktops are large packages that the test run
does not install. Pictures of what each desktop showed go to ZELO_DESKTOP_PICTURES, if set."""

import os
from pathlib import Path

import pytest

from conftest import App, wait_until
from real_desktops import DESKTOPS, available, pixels
from test_typing import check_typing_across
from tray_helpers import NO_TRAY_LINE
from typing_helpers import TypingTarget, steady, typed_across_a_reminder

pytestmark = pytest.mark.real_desktop

CENTRED = ((1920 - 600) // 2, (1080 - 240) // 2)
WITH_TRAY = [name for name in DESKTOPS if name != "gnome-shell-without-appindicator"]


def picture(desktop, name):
    folder = os.environ.get("ZELO_DESKTOP_PICTURES")
    if folder:
        Path(folder).mkdir(parents=True, exist_ok=True)
        desktop.x("import", "-window", "root", str(Path(folder) / f"{desktop.window_manager}-{name}.png"))


@pytest.fixture
def real_desktop(request, tmp_path):
    name = request.param
    if not available(name):
        pytest.skip(f"{name} is not installed")
    desktop = DESKTOPS[name](tmp_path / "session")
    desktop.window_manager = name
    yield desktop
    desktop.close()


@pytest.fixture
def launch(real_desktop, tmp_path):
    """Starts the program (the test build unless told) on the desktop; killed after the test."""
    apps = []

    def start(binary="zelo-vay-probe"):
        config = tmp_path / f"config-{len(apps)}"
        config.mkdir()
        app = App(real_desktop, real_desktop.bus, config, binary)
        apps.append(app)
        return app

    yield start
    for app in apps:
        app.stop()


@pytest.fixture
def target(real_desktop):
    t = TypingTarget(real_desktop)
    yield t
    t.close()


def started_with_tray(desktop, launch, binary="zelo-vay-probe"):
    """The notification area first, as at login, then the program; returns it and its icon."""
    if not desktop.has_tray():
        desktop.start_tray()
    wait_until(lambda: pixels(desktop, desktop.panel_box), message="the panel")
    before = pixels(desktop, desktop.panel_box)
    app = launch(binary)
    return app, desktop.icon_box(app, before)


def shown_in_front(app, other, seen=None):
    """The window on screen, the active one and above the `other` window (a panel, which the
    stacking lists too, stays above both); what was seen goes to `seen`, if given."""
    stacking = app.desktop.stacking()
    above = app.xid in stacking and other.xid in stacking and stacking.index(app.xid) > stacking.index(other.xid)
    state = (app.is_viewable(), app.is_active(), above)
    if seen is not None and (not seen or seen[-1] != state):
        seen.append(state)
    return all(state)


@pytest.mark.parametrize("real_desktop", WITH_TRAY, indirect=True)
def test_the_window_comes_centred_frameless_outside_the_task_list(real_desktop, launch):
    task_list = real_desktop.task_list_box
    if not real_desktop.has_tray():
        real_desktop.start_tray()
    empty_list = pixels(real_desktop, task_list) if task_list else None
    app, _ = started_with_tray(real_desktop, launch)
    app.wait_for_page()
    wait_until(app.is_viewable, message="the window to map")
    info = app.window_info()
    assert ((info["x"], info["y"]), (info["width"], info["height"])) == (CENTRED, (600, 240))
    state = app.wm_state()
    assert "_NET_WM_STATE_SKIP_TASKBAR" in state and "_NET_WM_STATE_SKIP_PAGER" in state
    hints = real_desktop.x("xprop", "-id", str(app.xid), "_MOTIF_WM_HINTS").split("=")[1]
    flags, _functions, decorations = [int(v, 0) for v in hints.split(",")[:3]]
    assert flags & 2 and decorations == 0
    # The window manager draws no frame around it either.
    frame = real_desktop.x("xprop", "-id", str(app.xid), "_NET_FRAME_EXTENTS")
    assert "= 0, 0, 0, 0" in frame or "not found" in frame, frame
    wait_until(app.is_active, message="the window to be active at start")
    picture(real_desktop, "start")
    if task_list:
        # The task list shows no button for it, and does show one for another window.
        assert pixels(real_desktop, task_list) == empty_list
        other = TypingTarget(real_desktop)
        try:
            wait_until(lambda: pixels(real_desktop, task_list) != empty_list, message="a button for another window")
            picture(real_desktop, "task-list")
        finally:
            other.close()
    assert "critical" not in app.host_stderr().lower()


@pytest.mark.parametrize("real_desktop", WITH_TRAY, indirect=True)
def test_a_reminder_comes_above_the_focused_window_and_any_key_or_alt_f4_hides_it(real_desktop, launch, target):
    app, _ = started_with_tray(real_desktop, launch)
    app.wait_for_page()
    app.wait_for_window()
    for hide in ("a letter", "alt+F4"):
        app.hide_from_page()
        target.activate()
        app.call_host("show_window")
        seen = []
        try:
            wait_until(lambda: shown_in_front(app, target, seen),
                       message=f"the reminder in front of the focused window ({hide})")
        except AssertionError as error:
            raise AssertionError(f"{error}; it was (viewable, active, on top): {seen}, "
                                 f"stacking {[hex(w) for w in real_desktop.stacking()]}, "
                                 f"window {hex(app.xid)}") from None
        wait_until(app.quiet_moment_over, message="the quiet moment to pass")
        if hide == "a letter":
            real_desktop.x("xdotool", "key", "q")
            wait_until(lambda: not app.is_viewable(), message="a letter to hide the window")
        else:
            app.press_close_keys()
            assert app.alive()
    assert app.call_host("show_window") == {"ok": None}
    wait_until(lambda: shown_in_front(app, target), message="the reminder back after alt+F4")


@pytest.mark.parametrize("real_desktop", WITH_TRAY, indirect=True)
def test_typing_into_another_window_goes_on_until_a_pause(real_desktop, launch, target):
    app, _ = started_with_tray(real_desktop, launch)
    app.wait_for_page()
    app.wait_for_window()
    check_typing_across(typed_across_a_reminder(app, real_desktop, target, steady), app, real_desktop)


@pytest.mark.parametrize("binary", ["zelo-vay-probe", "zelo-vay"])
@pytest.mark.parametrize("real_desktop", WITH_TRAY, indirect=True)
def test_the_tray_icon_shows_the_window_and_its_menu_quits(real_desktop, launch, binary):
    app, icon = started_with_tray(real_desktop, launch, binary)
    wait_until(lambda: app.windows_on_screen(), message="the window to map")
    # Hidden by the window manager's close command: the shipped program has no probe to ask.
    window = sorted(app.windows_on_screen())[0]
    real_desktop.activate(window)
    real_desktop.x("xdotool", "key", "alt+F4")
    wait_until(lambda: not app.windows_on_screen(), message="alt+F4 to hide the window")
    real_desktop.activate_icon(icon)
    wait_until(lambda: app.windows_on_screen(), message="the icon to show the window")
    menu = real_desktop.open_menu(icon)
    picture(real_desktop, f"menu-{binary}")
    # Quit is the menu's last entry, in its bottom quarter.
    real_desktop.x("xdotool", "mousemove", "--sync", str(menu[0] + menu[2] // 2), str(menu[1] + menu[3] * 3 // 4),
                   "click", "1")
    assert app.wait_exit(timeout=30) == 0


@pytest.mark.parametrize("real_desktop", WITH_TRAY, indirect=True)
def test_a_notification_area_that_starts_late_or_restarts_gets_the_icon(real_desktop, launch):
    # The panel without the icon, to find the icon in it later.
    if not real_desktop.has_tray():
        real_desktop.start_tray()
    wait_until(lambda: pixels(real_desktop, real_desktop.panel_box), message="the panel")
    without_icon = pixels(real_desktop, real_desktop.panel_box)
    real_desktop.stop_tray()
    app = launch()
    app.wait_for_page()
    wait_until(lambda: NO_TRAY_LINE in app.stderr(), message="the line about the missing tray")
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()
    for step in ("start", "restart"):
        if step == "start":
            real_desktop.start_tray()
        else:
            real_desktop.restart_tray()
        icon = real_desktop.icon_box(app, without_icon)
        wait_until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state(), message=f"the taskbar entry gone ({step})")
        app.hide_from_page()
        real_desktop.activate_icon(icon)
        wait_until(app.is_viewable, message=f"the icon to show the window after the {step}")
    assert app.alive()


@pytest.mark.parametrize("real_desktop", ["gnome-shell-without-appindicator"], indirect=True)
def test_without_a_notification_area_the_window_keeps_its_entry_and_alt_f4_ends_it(real_desktop, launch):
    app = launch()
    app.wait_for_page()
    app.wait_for_window()
    wait_until(lambda: NO_TRAY_LINE in app.stderr(), message="the line about the missing tray")
    info = app.window_info()
    assert (info["x"], info["y"]) == CENTRED
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in app.wm_state()
    wait_until(app.is_active, message="the window to be active at start")
    # The overview and its dash show it (see the picture).
    real_desktop.x("xdotool", "key", "Super_L")
    wait_until(real_desktop.overview_active, message="the overview")
    picture(real_desktop, "overview")
    real_desktop.leave_overview()
    app.press_close_keys()
    assert app.wait_exit(timeout=30) == 0
