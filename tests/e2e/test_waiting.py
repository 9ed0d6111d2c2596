"""A reminder that runs out while a full-screen window or Do Not Disturb is on waits, with the tray
icon asking for attention, and comes forward once neither holds; the person can always call it."""

import json
import os
import queue
import re
import select
import subprocess
import threading
import time
from pathlib import Path

import dbus
import pytest
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from conftest import expire, expire_into_waiting, store_settings, wait_until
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
        # Its lines, read as they come: "read" whenever the program asked for the switch, "set"
        # for each switch.
        self.lines = queue.Queue()
        self.reads = 0
        threading.Thread(target=lambda: [self.lines.put(line.strip()) for line in self.process.stdout],
                         daemon=True).start()
        name = "org.freedesktop.Notifications" if kind == "notifications" else "org.freedesktop.portal.Desktop"
        wait_until(lambda: bus.connection.name_has_owner(name), message=f"the fake {kind}")

    def _next(self):
        try:
            line = self.lines.get(timeout=10)
        except queue.Empty:
            raise AssertionError("the fake Do Not Disturb did not answer") from None
        self.reads += line == "read"
        return line

    def heard(self):
        """Waits for the program to have asked for the switch since the fake started."""
        while not self.reads:
            assert self._next() == "read"

    def switch(self, on):
        self.process.stdin.write("on\n" if on else "off\n")
        self.process.stdin.flush()
        while (line := self._next()) == "read":
            pass
        assert line == "set"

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


def comes_forward(app, within=10):
    """Seconds until the window is shown and active; fails after `within` seconds."""
    start = time.monotonic()
    wait_until(app.in_front, timeout=within, interval=0.02, message="the window to come forward")
    return time.monotonic() - start


class ActiveWindowSpy:
    """Each change of the desktop's active window, as (monotonic seconds, window), read with
    `xprop -spy` as the program itself hears of them: how long a window was active is told by
    the changes' spacing, however late a test looks."""

    def __init__(self, desktop):
        self.changes = []
        self.process = subprocess.Popen(["xprop", "-spy", "-root", "_NET_ACTIVE_WINDOW"], env=desktop.env,
                                        stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        wait_until(lambda: self.changes, message="the active window spy")

    def _read(self):
        for line in self.process.stdout:
            xid = line.partition("#")[2].split(",")[0].strip()
            self.changes.append((time.monotonic(), int(xid, 16) if xid else 0))

    def active_for(self, window, after):
        """Seconds `window` was active the first time it became so after `after` (monotonic), until
        another window (or none) took over; waits for that change."""
        def first_span():
            spans, began = [], None
            for at, xid in list(self.changes):
                if at < after:
                    continue
                if xid == window and began is None:
                    began = at
                elif xid != window and began is not None:
                    spans.append(at - began)
                    began = None
            return spans and spans[0]
        return wait_until(first_span, message="the window to be active and then not")

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=10)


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
    print(f"came forward {comes_forward(app):.2f} s after leaving full screen")
    assert item.prop("Status") == "Active"


def wait_behind(app, desktop, window):
    """The countdown runs out while `window`, full screen, is the active window: the reminder waits."""
    item = tray_item(app)
    expire_into_waiting(app, lambda: item.prop("Status") == "NeedsAttention",
                        before=lambda: desktop.activate(window.xid))
    return item


def keeps_waiting(app, item, seconds):
    """Watches the reminder for `seconds`: it must stay hidden, and the tray must say it waits."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        assert item.prop("Status") == "NeedsAttention"
        assert not app.is_viewable()
        time.sleep(0.05)


def test_a_reminder_waiting_behind_the_only_other_window_comes_when_it_is_closed(start_app, desktop, helpers):
    # The window manager leaves the closed window named active: nothing else could be. The
    # reminder comes at once, without the second that an end of full screen must last first: it
    # takes less than that second longer than a reminder with nothing to wait for, timed just
    # before. A machine whose load rose in between is given another try.
    app = start_app()
    app.wait_for_page()
    tries = []
    for _ in range(3):
        app.hide_from_page()
        expire(app)
        quick = comes_forward(app)
        app.hide_from_page()
        window = helpers(FullScreenWindow(desktop))
        item = wait_behind(app, desktop, window)
        window.close()
        waited = comes_forward(app)
        assert item.prop("Status") == "Active"
        print(f"came forward {waited:.2f} s after the close, {quick:.2f} s with nothing to wait for")
        tries.append((round(quick, 2), round(waited, 2)))
        if waited - quick < 0.9:
            break
    else:
        raise AssertionError(f"a second slower than with nothing to wait for, each time: {tries}")


def keeps_waiting_through(app, desktop, window, item, end_for_a_moment):
    """`end_for_a_moment()` ends full screen for a moment and returns how long the end lasted; the
    reminder must keep waiting through it. The end must be over well within the settling second,
    or an early reminder would be right: one that lasted longer on a busy machine is tried again
    once the reminder has been brought forward, hidden and made to wait again."""
    tries = []
    for _ in range(3):
        lasted = end_for_a_moment()
        if lasted < 0.8:
            keeps_waiting(app, item, 2)
            return lasted
        tries.append(round(lasted, 2))
        window.leave()
        comes_forward(app)
        app.hide_from_page()
        window.enter()
        wait_behind(app, desktop, window)
    raise AssertionError(f"full screen never ended for less than 0.8 s: {tries}")


@pytest.mark.parametrize("desktop", ["openbox", "mutter"], indirect=True)
def test_a_brief_end_of_full_screen_does_not_bring_a_waiting_reminder_forward(start_app, desktop, helpers):
    app = start_app()
    app.wait_for_page()
    app.hide_from_page()
    other = helpers(FullScreenWindow(desktop, full=False))
    window = helpers(FullScreenWindow(desktop))
    spy = helpers(ActiveWindowSpy(desktop))
    item = wait_behind(app, desktop, window)

    def switch():
        """Alt+Tab to the other window and straight back."""
        activate = ["xdotool", "windowactivate", "--sync"]
        started = time.monotonic()
        subprocess.run([*activate, str(other.xid)], env=desktop.env, check=True, timeout=10)
        subprocess.run([*activate, str(window.xid)], env=desktop.env, check=True, timeout=10)
        return spy.active_for(other.xid, after=started)

    def flicker():
        """Out of full screen and straight back in."""
        started = time.monotonic()
        window.leave()
        time.sleep(0.1)
        window.enter()
        return time.monotonic() - started

    switched = keeps_waiting_through(app, desktop, window, item, switch)
    flickered = keeps_waiting_through(app, desktop, window, item, flicker)
    print(f"the other window active {switched:.2f} s, out of full screen {flickered:.2f} s")

    # Timed from before the request: the end of full screen cannot come earlier.
    started = time.monotonic()
    window.leave()
    comes_forward(app)
    waited = time.monotonic() - started
    print(f"came forward {waited:.2f} s after leaving full screen")
    assert waited > 0.8
    assert item.prop("Status") == "Active"


def test_a_reminder_covered_again_before_it_was_seen_goes_back_to_waiting(start_app, desktop, helpers):
    app = start_app()
    app.wait_for_page()
    app.hide_from_page()
    window = helpers(FullScreenWindow(desktop))
    spy = helpers(ActiveWindowSpy(desktop))
    # Back to the full-screen window before the reminder has been active for its quiet second:
    # how long it was is told by the active window's changes. One left longer on a busy machine
    # has rightly been seen; it is hidden, and the next reminder tried.
    tries = []
    for _ in range(3):
        item = wait_behind(app, desktop, window)
        started = time.monotonic()
        window.leave()
        comes_forward(app)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window.xid)], env=desktop.env, check=True,
                       timeout=10)
        window.enter()
        covered = spy.active_for(app.xid, after=started)
        print(f"covered {covered:.2f} s after it came forward")
        if covered < 0.8:
            break
        tries.append(round(covered, 2))
        app.hide_from_page()
    else:
        raise AssertionError(f"never covered within 0.8 s of becoming active: {tries}")
    wait_until(lambda: item.prop("Status") == "NeedsAttention", message="the reminder to wait again")

    window.leave()
    comes_forward(app)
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
    switch.heard()

    expire_into_waiting(app, lambda: item.prop("Status") == "NeedsAttention")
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
    print(f"came forward {comes_forward(app):.2f} s after Do Not Disturb ended")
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
    switch.heard()

    for show in (lambda: item.call("Activate", 0, 0), lambda: item.click("Show Window"), lambda: start_app()):
        app.hide_from_page()
        expire_into_waiting(app, lambda: item.prop("Status") == "NeedsAttention")
        show()
        comes_forward(app)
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

    helpers(DoNotDisturb(session_bus, "notifications", on=True)).heard()
    app.hide_from_page()
    expire(app)
    comes_forward(app)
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
    switch.heard()

    expire_into_waiting(app, lambda: red_pixels(app.desktop, icon) > 4)
    assert not app.is_viewable()

    switch.switch(False)
    comes_forward(app)
    wait_until(lambda: red_pixels(app.desktop, icon) == 0, message="the plain icon again")
