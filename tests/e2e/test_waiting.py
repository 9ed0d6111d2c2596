"""A reminder that runs out while a full-screen window or Do Not Disturb is on waits, with the tray
icon asking for attention, and comes forward once neither holds; the person can always call it."""

import json
import os
import re
import select
import subprocess
import time
from pathlib import Path

import dbus
import pytest
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from conftest import expire, store_settings, wait_until
from settings_helpers import click
from tray_helpers import ITEM, Item, item_name, tray_item, trayer  # noqa: F401

pytestmark = pytest.mark.tray

HERE = Path(__file__).resolve().parent
BADGE_RED = (0xE0, 0x1B, 0x24)


def read_line(process, timeout=10):
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    assert ready, "the helper process did not answer"
    return process.stdout.readline().strip()


class DoNotDisturb:
    """fake_do_not_disturb.py on the test's bus: a notification server or a Settings portal."""

    def __init__(self, bus, kind, on):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(HERE / "fake_do_not_disturb.py"), kind, "on" if on else "off"],
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        name = "org.freedesktop.Notifications" if kind == "notifications" else "org.freedesktop.portal.Desktop"
        wait_until(lambda: bus.connection.name_has_owner(name), message=f"the fake {kind}")

    def switch(self, on):
        self.process.stdin.write("on\n" if on else "off\n")
        self.process.stdin.flush()
        assert read_line(self.process) == "set"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


class FullScreenWindow:
    """A GTK window of another program, made full screen through the window manager (or left
    as it is with `full` False)."""

    def __init__(self, desktop, full=True):
        self.desktop = desktop
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(HERE / "full_screen_window.py"), *([] if full else ["normal"])], env=desktop.env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        xid, state = read_line(self.process).split()
        self.xid = int(xid)
        assert state == ("full" if full else "normal")

    def leave(self):
        self._ask("leave", "normal")

    def enter(self):
        self._ask("enter", "full")

    def _ask(self, line, answer):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        assert read_line(self.process) == answer

    def close(self):
        """Closes the window as its close button does, through the window manager."""
        self.desktop.x("wmctrl", "-i", "-c", hex(self.xid), check=True)
        self.process.wait(timeout=10)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


@pytest.fixture
def helpers():
    """Keeps the helpers a test starts; each is stopped after the test."""
    started = []

    def keep(helper):
        started.append(helper)
        return helper

    yield keep
    for helper in started:
        helper.stop()


class ItemSignals:
    """The signals a panel's host gets from the app's item, as (name, arguments)."""

    def __init__(self, app):
        self.seen = []
        self.connection = dbus.bus.BusConnection(app.bus.address, mainloop=DBusGMainLoop())
        self.connection.add_signal_receiver(lambda *args, member: self.seen.append((member, [str(a) for a in args])),
                                            dbus_interface=ITEM, bus_name=item_name(app), member_keyword="member")

    def wait_for(self, expected):
        def arrived():
            while GLib.MainContext.default().iteration(False):
                pass
            return self.seen == expected
        wait_until(arrived, message=f"the signals {expected}")

    def stop(self):
        self.connection.close()


def comes_forward(app, within):
    """Seconds until the window is shown and active; fails after `within` seconds."""
    start = time.monotonic()
    wait_until(app.in_front, timeout=within, interval=0.02, message="the window to come forward")
    return time.monotonic() - start


@pytest.mark.slow
def test_a_real_expiry_waits_behind_a_full_screen_window_until_it_leaves_full_screen(start_app, config_home,
                                                                                    desktop, helpers):
    store_settings(config_home, {"timer-opts": [{"time": 1, "isDefault": True}]})
    app = start_app()
    app.wait_for_page()
    started = time.monotonic()
    item = tray_item(app)
    app.hide_from_page()
    window = helpers(FullScreenWindow(desktop))

    wait_until(lambda: item.prop("Status") == "NeedsAttention", timeout=75, message="the reminder to wait")
    assert time.monotonic() - started > 50  # it is the countdown's own expiry
    time.sleep(0.5)
    assert not app.is_viewable()

    window.leave()
    print(f"came forward {comes_forward(app, within=3):.2f} s after leaving full screen")
    assert item.prop("Status") == "Active"


def wait_behind(app, desktop, window):
    """The countdown runs out while `window`, full screen, is the active window: the reminder waits."""
    desktop.activate(window.xid)
    time.sleep(0.5)  # the program hears of it
    expire(app)
    item = tray_item(app)
    wait_until(lambda: item.prop("Status") == "NeedsAttention", message="the reminder to wait")
    return item


def keeps_waiting(app, item, seconds):
    """Watches the reminder for `seconds`: it must stay hidden, and the tray must say it waits."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        assert item.prop("Status") == "NeedsAttention"
        assert not app.is_viewable()
        time.sleep(0.05)


def test_a_reminder_waiting_behind_the_only_other_window_comes_when_it_is_closed(start_app, desktop, helpers):
    # The window manager leaves the closed window named active: nothing else could be.
    app = start_app()
    app.wait_for_page()
    app.hide_from_page()
    window = helpers(FullScreenWindow(desktop))
    item = wait_behind(app, desktop, window)

    window.close()
    print(f"came forward {comes_forward(app, within=1):.2f} s after the close")
    assert item.prop("Status") == "Active"


@pytest.mark.parametrize("desktop", ["openbox", "mutter"], indirect=True)
def test_a_brief_end_of_full_screen_does_not_bring_a_waiting_reminder_forward(start_app, desktop, helpers):
    app = start_app()
    app.wait_for_page()
    app.hide_from_page()
    other = helpers(FullScreenWindow(desktop, full=False))
    window = helpers(FullScreenWindow(desktop))
    item = wait_behind(app, desktop, window)

    # Alt+Tab to the other window and straight back; then out of full screen and straight back in.
    # Each must be over well within the settling second, or an early reminder would be right.
    activate = ["xdotool", "windowactivate", "--sync"]
    subprocess.run([*activate, str(other.xid)], env=desktop.env, check=True, timeout=10)
    started = time.monotonic()
    subprocess.run([*activate, str(window.xid)], env=desktop.env, check=True, timeout=10)
    switch = time.monotonic() - started
    assert switch < 0.8, f"the switch took {switch:.2f} s"
    keeps_waiting(app, item, 2)
    started = time.monotonic()
    window.leave()
    time.sleep(0.1)
    window.enter()
    flicker = time.monotonic() - started
    assert flicker < 0.8, f"leaving and re-entering full screen took {flicker:.2f} s"
    keeps_waiting(app, item, 2)
    print(f"the other window active {switch:.2f} s, out of full screen {flicker:.2f} s")

    window.leave()
    waited = comes_forward(app, within=4)
    print(f"came forward {waited:.2f} s after leaving full screen")
    assert waited > 0.8
    assert item.prop("Status") == "Active"


def test_a_reminder_covered_again_before_it_was_seen_goes_back_to_waiting(start_app, desktop, helpers):
    app = start_app()
    app.wait_for_page()
    app.hide_from_page()
    window = helpers(FullScreenWindow(desktop))
    item = wait_behind(app, desktop, window)
    window.leave()
    comes_forward(app, within=4)

    # Back to the full-screen window before the reminder has been read.
    started = time.monotonic()
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window.xid)], env=desktop.env, check=True, timeout=10)
    window.enter()
    covered = time.monotonic() - started
    print(f"covered {covered:.2f} s after it came forward")
    assert covered < 0.8, "too slow: the reminder had been in front long enough to count as seen"
    wait_until(lambda: item.prop("Status") == "NeedsAttention", timeout=5, message="the reminder to wait again")

    window.leave()
    comes_forward(app, within=4)
    assert item.prop("Status") == "Active"


@pytest.mark.parametrize("kind", ["notifications", "portal"])
def test_do_not_disturb_holds_the_reminder_and_the_tray_asks_for_attention(start_app, session_bus, helpers, kind):
    app = start_app()
    app.wait_for_page()
    item = tray_item(app)
    signals = helpers(ItemSignals(app))
    app.hide_from_page()
    # Started after the program, as a desktop's notification server often is.
    switch = helpers(DoNotDisturb(session_bus, kind, on=True))
    time.sleep(1)

    expire(app)
    signals.wait_for([("NewAttentionIcon", []), ("NewStatus", ["NeedsAttention"]), ("NewToolTip", [])])
    assert item.prop("Status") == "NeedsAttention"
    # The picture's meaning in words, for a panel's tooltip and for assistive tools.
    _, _, tip_title, tip_text = item.prop("ToolTip")
    assert (tip_title, tip_text) == (
        "Zelo Vay", "A reminder is waiting behind a full-screen window or Do Not Disturb. Click to show it now.")
    time.sleep(1)
    assert not app.is_viewable()
    pixmaps = item.prop("AttentionIconPixmap")
    assert pixmaps, "no attention picture"
    for width, height, pixels in pixmaps:
        badge = ((108 * height // 512) * width + 404 * width // 512) * 4
        assert bytes(pixels[badge:badge + 4]) == bytes((0xFF, *BADGE_RED)), f"no badge at {width} px"

    switch.switch(False)
    print(f"came forward {comes_forward(app, within=2):.2f} s after Do Not Disturb ended")
    assert item.prop("Status") == "Active"
    signals.wait_for([("NewAttentionIcon", []), ("NewStatus", ["NeedsAttention"]), ("NewToolTip", []),
                      ("NewStatus", ["Active"]), ("NewToolTip", [])])
    assert item.prop("ToolTip")[3] == ""
    # It came once: hidden again, it stays hidden while Do Not Disturb goes on and off.
    app.hide_from_page()
    switch.switch(True)
    switch.switch(False)
    time.sleep(1)
    assert not app.is_viewable()


def test_the_tray_and_a_second_start_show_a_waiting_reminder_at_once(start_app, session_bus, helpers):
    app = start_app()
    app.wait_for_page()
    item = tray_item(app)
    switch = helpers(DoNotDisturb(session_bus, "notifications", on=True))

    for show in (lambda: item.call("Activate", 0, 0), lambda: item.click("Show Window"), lambda: start_app()):
        app.hide_from_page()
        expire(app)
        wait_until(lambda: item.prop("Status") == "NeedsAttention", message="the reminder to wait")
        show()
        comes_forward(app, within=5)
        assert item.prop("Status") == "Active"

    # The waiting ended with the request: nothing comes forward when Do Not Disturb ends.
    app.hide_from_page()
    switch.switch(False)
    time.sleep(1)
    assert not app.is_viewable()


def test_with_the_switch_off_a_reminder_comes_forward_at_once(start_app, session_bus, helpers):
    app = start_app()
    app.wait_for_page()
    item = tray_item(app)
    app.open_settings()
    switch = 'document.querySelector(".settings-section label input[type=checkbox]")'
    assert app.eval(f"return {switch}.checked") is True
    click(app, switch)
    wait_until(lambda: app.settings_file().exists() and
               json.loads(app.settings_file().read_text()).get("wait-while-busy") is False,
               message="the switch to be saved")
    assert app.eval(f"return {switch}.checked") is False

    helpers(DoNotDisturb(session_bus, "notifications", on=True))
    time.sleep(1)
    app.hide_from_page()
    expire(app)
    comes_forward(app, within=5)
    assert item.prop("Status") == "Active"


def red_pixels(desktop, icon):
    out = desktop.x("import", "-window", "root", "-crop", f"{icon['width']}x{icon['height']}+{icon['x']}+{icon['y']}",
                    "-depth", "8", "txt:-")
    count = 0
    for r, g, b in re.findall(r"#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})", out):
        count += int(r, 16) > 0xC0 and int(g, 16) < 0x60 and int(b, 16) < 0x60
    return count


def test_the_xembed_icon_shows_the_badge_while_a_reminder_waits(start_app, session_bus, trayer, helpers):  # noqa: F811
    app = start_app(notification_area=False)
    app.wait_for_page()
    trayer.icon_centre(app)
    icon = trayer.icons(app)[0]
    app.hide_from_page()
    switch = helpers(DoNotDisturb(session_bus, "notifications", on=True))
    assert red_pixels(app.desktop, icon) == 0
    time.sleep(1)

    expire(app)
    wait_until(lambda: red_pixels(app.desktop, icon) > 4, message="the badge on the icon")
    assert not app.is_viewable()

    switch.switch(False)
    comes_forward(app, within=2)
    wait_until(lambda: red_pixels(app.desktop, icon) == 0, message="the plain icon again")
