"""The keys and clicks on the main page, tried on the window in front of the person's own window:
every key that answers hides the window and leaves nothing of the program on screen, so the
person's next keys reach the window they go back to; a right click opens no menu; Enter and Space
on the focused gear open the settings."""

import pytest

from conftest import wait_until
from settings_helpers import query
from typing_helpers import TypingTarget


@pytest.fixture
def target(desktop):
    t = TypingTarget(desktop)
    yield t
    t.close()


def in_front_past_its_quiet_second(app):
    """The window active with its page, and on screen long enough for a key to answer it."""
    app.desktop.activate(app.xid)
    wait_until(lambda: app.eval("return performance.now() - window.__ZELO__.onScreenSince() >= 1000"),
               message="the window's quiet second to pass")


def typed_into(target, text):
    """Activates the person's window, types `text` and waits for it all to arrive there."""
    target.activate()
    target.desktop.x("xdotool", "type", "--delay", "60", text)
    wait_until(lambda: "".join(k for _, k in target.received()).endswith(text), timeout=15,
               message=f"{text!r} in the person's window (got {[k for _, k in target.received()]})")


# (key, window manager). Openbox keeps Print for its screenshot, so that key never reaches the
# window there; i3, as configured here, passes it on.
ANSWERING_KEYS = [("Menu", "openbox"), ("Menu", "mutter"), ("Menu", "i3"), ("shift+F10", "openbox"),
                  ("Print", "i3"), ("Pause", "openbox")]


@pytest.mark.parametrize("key,desktop", ANSWERING_KEYS, indirect=["desktop"])
def test_a_key_answers_and_the_next_keys_reach_the_persons_window(app, desktop, target, key):
    in_front_past_its_quiet_second(app)
    desktop.x("xdotool", "key", key)
    wait_until(lambda: not app.is_viewable(), message=f"{key} to hide the window")
    typed_into(target, "hello")
    assert app.alive()


@pytest.mark.parametrize("key", ["Return", "space"])
def test_enter_or_space_on_the_focused_gear_opens_the_settings_and_keeps_the_window(app, key):
    in_front_past_its_quiet_second(app)
    app.desktop.x("xdotool", "key", "shift+Tab")  # from the question back to the gear
    wait_until(lambda: app.eval("return document.activeElement.matches('.settings-btn')"),
               message="the gear focused")
    app.desktop.x("xdotool", "key", key)
    wait_until(lambda: app.eval("return location.pathname") == "/settings", message=f"{key} to open the settings")
    assert app.is_viewable()


def right_click(app, element):
    """A real click of the secondary button near the corner of `element`, waited for until the page
    has seen it and the host has had the page's request for a menu that follows it."""
    seen = app.eval("window.__rightClicks = (window.__rightClicks ?? 0); "
                    "addEventListener('contextmenu', () => window.__rightClicks++, { once: true }); "
                    "return window.__rightClicks")
    x, y = app.eval(f"const r = {query(element)}.getBoundingClientRect(); return [r.left + 4, r.top + 4]")
    info = app.window_info()
    app.desktop.x("xdotool", "mousemove", "--sync", str(info["x"] + int(x)), str(info["y"] + int(y)), "click", "3")
    wait_until(lambda: app.eval("return window.__rightClicks") > seen, message=f"the right click on {element}")
    app.eval("return null")  # answered after the host has taken in what the click asked of it


def test_a_right_click_opens_no_menu_and_the_countdown_goes_on(app, target):
    app.desktop.activate(app.xid)
    before = app.windows_on_screen()
    for element in ("h1", ".settings-btn", ".timer-btn"):
        right_click(app, element)
        assert app.windows_on_screen() == before, f"a right click on {element} mapped a window"
    # Nothing holds the keyboard: the person's window gets the keys, and the page was not reloaded.
    typed_into(target, "hello")
    assert app.eval("return window.__rightClicks") == 3
    assert app.eval("return location.pathname") == "/"
