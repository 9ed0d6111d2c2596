"""The reminder itself: the countdown in the hidden window, the keys that answer it, and the
controls of the main page, pressed and clicked for real."""

import json
import time

import pytest

from conftest import pressed_in_quiet_moment, store_settings, wait_until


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
    wait_until(lambda: app.eval("return document.hidden"), message="the page to know it is hidden")
    # A hidden page leaves the countdown text alone, and brings it up to date once shown: by the
    # end of the event that tells the page it is visible (its own handlers run before this one,
    # added after them), not at a later tick. A tick that came once the page was visible, before
    # that event, may have done it already.
    before = app.text(".time")
    time.sleep(2.5)
    assert app.text(".time") == before
    app.eval(f"""window.__caughtUp = null;
                 document.addEventListener('visibilitychange', function check() {{
                   if (document.hidden) return;
                   document.removeEventListener('visibilitychange', check);
                   window.__caughtUp = document.querySelector('.time').textContent !== {json.dumps(before)};
                 }});
                 return null""")
    app.call_host("show_window")
    wait_until(app.is_viewable, message="the window to show")
    wait_until(lambda: app.eval("return window.__caughtUp") is not None, message="the page to be told it is visible")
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
