"""The reminder itself: the countdown in the hidden window, the keys that answer it, and the
controls of the main page, pressed and clicked for real."""

import json
import os
import signal
import subprocess
import time

import dbus
import pytest

from conftest import pressed_in_quiet_moment, seconds_left, store_settings, wait_until


@pytest.mark.slow
def test_a_one_minute_default_brings_the_hidden_window_back_every_61_seconds(start_app, config_home, desktop):
    store_settings(config_home, {"timer-opts": [{"time": 1, "isDefault": True}, {"time": 2, "isDefault": False}]})
    app = start_app()
    app.wait_for_page()
    # Times are the page's, taken as it ticks or shows its window.
    expiry = app.next_expiry()
    wait_until(app.is_active, message="the window to be active")
    wait_until(app.quiet_moment_over, message="the page's quiet moment to pass")
    desktop.x("xdotool", "key", "Escape")
    wait_until(lambda: not app.is_viewable(), message="a key to hide the window")
    app.record_keys()

    wait_until(app.in_front, timeout=70, interval=0.05, message="the window to come back")
    back = app.on_screen_since()
    assert abs(back - expiry) <= 2

    # Someone typing when it comes forward does not hide it before they have seen it. A press
    # that reached the page only after its quiet moment (a machine too busy to show that) answers
    # the question, and the next reminder is tried.
    for _ in range(3):
        desktop.x("xdotool", "key", "a")
        quiet_press = pressed_in_quiet_moment(app.key_handled("a"))
        if quiet_press:
            assert app.in_front()
            wait_until(app.quiet_moment_over, message="the page's quiet moment to pass")
            desktop.x("xdotool", "key", "b")
        wait_until(lambda: not app.is_viewable(), message="a key after the quiet moment to hide the window")
        app.record_keys()

        wait_until(app.in_front, timeout=70, interval=0.05, message="the window to come back again")
        again = app.on_screen_since()
        assert abs(again - back - 61) <= 2
        back = again
        if quiet_press:
            break
    assert quiet_press, "no key reached the page in its quiet moment"
    assert app.settings_file().read_text() == json.dumps(
        {"timer-opts": [{"time": 1, "isDefault": True}, {"time": 2, "isDefault": False}]})


def test_the_stopwatch_and_an_option_pick_the_length_shown(app):
    assert app.eval("return document.querySelectorAll('.opt').length") == 0
    app.click(".timer-btn")
    wait_until(lambda: app.eval("return document.querySelectorAll('.opt').length") == 6, message="the row of lengths")
    assert app.text(".selected-opt") == "15 "
    app.click(".choices .opt:nth-child(4)")
    wait_until(lambda: app.text(".selected-opt") == "30 ", message="the picked length marked")
    wait_until(lambda: "29:30" <= (app.text(".time") or "") <= "30:00", message="the new length in the countdown")
    assert app.eval("return document.querySelectorAll('.opt').length") == 6
    assert app.is_viewable()
    # The icons come from the icon font served with the pages.
    assert app.eval("""await document.fonts.ready;
        return [...document.fonts].filter((f) => f.family.replaceAll('"', '') === 'bootstrap-icons')
                                  .map((f) => f.status)""") == ["loaded"]


def test_a_click_on_the_cross_hides_the_window_and_the_countdown_goes_on_unseen(app):
    wait_until(lambda: app.text(".time"), message="the countdown")
    app.click(".close-btn")
    wait_until(lambda: not app.is_viewable(), message="the cross to hide the window")
    wait_until(lambda: app.eval("return window.__ZELO__.onScreenSince() === null"),
               message="the page to know it is off screen")
    # A page off screen leaves the countdown text alone, and brings it up to date once on screen:
    # as the host tells it so (this watcher runs after the page's own, and looks once what they
    # changed has been written), not at a later tick.
    before = app.text(".time")
    time.sleep(2.5)
    assert app.text(".time") == before
    app.eval(f"""window.__caughtUp = null;
                 const stop = window.__ZELO__.watchOnScreen((onScreen) => {{
                   if (!onScreen) return;
                   stop();
                   queueMicrotask(() => {{
                     window.__caughtUp = document.querySelector('.time').textContent !== {json.dumps(before)};
                   }});
                 }});
                 return null""")
    app.call_host("show_window")
    wait_until(app.is_viewable, message="the window to show")
    wait_until(lambda: app.eval("return window.__caughtUp") is not None, message="the page to be told it is on screen")
    assert app.eval("return window.__caughtUp") is True, "the text is left for a later tick"


def test_controls_act_on_enter_and_space_but_not_on_escape(app, desktop):
    # On the settings page keys do not hide the window, so the Timer's control can be tried alone.
    app.open_settings()
    app.eval("document.querySelector('.timer-ctrl-btn').focus(); return null")
    wait_until(app.is_active, message="the window to be active")
    title = lambda: app.eval("return document.querySelector('.timer-ctrl-btn').title")  # noqa: E731
    app.record_keys()
    for key in ("Escape", "Tab"):
        desktop.x("xdotool", "key", key)
        app.key_handled(key)
        assert title() == "Stop Timer"
        app.eval("document.querySelector('.timer-ctrl-btn').focus(); return null")
    desktop.x("xdotool", "key", "Return")
    wait_until(lambda: title() == "Start Timer", message="Enter to stop the countdown")
    desktop.x("xdotool", "key", "space")
    wait_until(lambda: title() == "Stop Timer", message="Space to start it again")
    assert app.is_viewable()


def kill_web_process(app):
    [process] = [int(pid) for pid in subprocess.run(["pgrep", "-P", str(app.pid), "-f", "WebKitWebProcess"],
                                                   capture_output=True, text=True).stdout.split()]
    os.kill(process, signal.SIGKILL)

    def new_page():
        try:
            return app.eval("return document.querySelector('.time') !== null && !window.__old_page")
        except dbus.DBusException:
            return False  # no page to ask yet

    wait_until(new_page, timeout=30, message="the page loaded again")


def read_seconds_left(app, condition=lambda seconds: True):
    """Waits for the countdown to show seconds that meet `condition`; returns them with the moments
    just before and just after they were read. A text ticks a second at a time: it may lag the
    count by a second."""
    def read():
        before = time.monotonic()
        seconds = seconds_left(app)
        return seconds is not None and condition(seconds) and (seconds, before, time.monotonic())
    return wait_until(read, message="the countdown")


def test_a_page_whose_web_process_ended_goes_on_with_the_cycle_and_a_reload_begins_afresh(app):
    left, left_from, _ = read_seconds_left(app, lambda seconds: seconds < 900)
    app.eval("window.__old_page = true; return null")
    kill_web_process(app)
    resumed, _, resumed_by = read_seconds_left(app)
    assert left - (resumed_by - left_from) - 1 <= resumed <= left

    # A reload that the host did not make after a lost page begins a full cycle.
    reloaded_from = time.monotonic()
    app.eval("window.__before_reload = true; location.reload(); return null")
    wait_until(lambda: app.eval("return !window.__before_reload && document.querySelector('.time') !== null"),
               message="the page loaded again")
    afresh, _, afresh_by = read_seconds_left(app)
    assert 900 - (afresh_by - reloaded_from) - 1 <= afresh <= 900


def test_a_cycle_that_fell_due_while_the_web_process_was_away_expires_at_once(app):
    # Two seconds into the page's own cycle, so that the next full one tells from it.
    read_seconds_left(app, lambda seconds: seconds <= 898)
    app.hide_from_page()
    # The cycle the host keeps ends a moment from now; the page's own ends in 15 minutes.
    assert app.call_host("plugin:countdown|keep", {"leftMs": 500, "minutes": 15}) == {"ok": None}
    time.sleep(0.6)
    app.eval("window.__old_page = true; return null")
    killed = time.monotonic()
    kill_web_process(app)
    wait_until(app.is_viewable, message="the window brought back by the expiry")
    # The next full cycle, begun after the kill (the expired one shows 00:00 until its first tick).
    full, _, full_by = read_seconds_left(app, lambda seconds: seconds > 0)
    assert 900 - (full_by - killed) - 1 <= full <= 900


def test_a_stopped_countdown_stays_stopped_in_a_page_loaded_after_its_web_process_ended(app):
    wait_until(lambda: seconds_left(app), message="the countdown")
    app.click(".timer-ctrl-btn")
    wait_until(lambda: app.eval("return document.querySelector('.timer-ctrl-btn').title") == "Start Timer",
               message="the countdown stopped")
    app.eval("window.__old_page = true; return null")
    kill_web_process(app)
    wait_until(lambda: app.text(".time") == "15:00", message="the stopped countdown's full length")
    assert app.eval("return document.querySelector('.timer-ctrl-btn').title") == "Start Timer"
