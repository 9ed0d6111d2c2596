"""What a screen reader and a keyboard-only person get: the accessibility tree read through
AT-SPI on an accessibility bus of the test's own, and the pages driven by real keys alone."""

import json
import os
import signal
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import store_settings, wait_until
from settings_helpers import keys, type_text
from tray_helpers import Item

TREE_READER = Path(__file__).with_name("atspi_tree.py")


@pytest.fixture
def accessibility_bus(session_bus):
    """The accessibility bus with its registry, found through the test's session bus as a desktop
    session provides it."""
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=session_bus.address)
    env.pop("DISPLAY", None)  # found through the session bus, not through the shared X display
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    wait_until(lambda: session_bus.connection.name_has_owner("org.a11y.Bus"), message="the accessibility bus")
    yield session_bus
    os.killpg(launcher.pid, signal.SIGTERM)
    launcher.wait(timeout=10)


@pytest.fixture
def accessible_app(accessibility_bus, start_app, config_home):
    """The program with its accessibility bridge on, its main page shown, in dark colours."""
    store_settings(config_home, {"color-mode": "dark"})
    app = start_app(env={"NO_AT_BRIDGE": "0"})
    app.wait_for_page()
    app.wait_for_window()
    return app


def tree(app):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=app.bus.address)
    env.pop("DISPLAY", None)
    out = subprocess.run([sys.executable, str(TREE_READER), str(app.pid)], env=env, capture_output=True, text=True,
                         timeout=60, check=True).stdout
    return json.loads(out)


def nodes(root):
    yield root
    for child in root["children"]:
        yield from nodes(child)


def focused(root):
    """The innermost object with the focus (an empty one when nothing has it)."""
    return ([n for n in nodes(root) if "focused" in n["states"]] or [{"name": None, "role": None}])[-1]


def controls(root):
    """Every control of the page as (role, name, its on/off states)."""
    kinds = {"push button", "toggle button", "link", "entry", "check box"}
    on_off = {"pressed", "checked", "expanded", "invalid"}
    return [(n["role"], n["name"], sorted(on_off & set(n["states"]))) for n in nodes(root) if n["role"] in kinds]


def focused_object_names_the_question(app, question="Zelo vay on task?"):
    """The focused object is the reminder, an alert dialog named by the question."""
    def check():
        return (focused(tree(app))["name"], focused(tree(app))["role"]) == (question, "alert")
    return check


def test_each_show_puts_the_focus_on_the_question_by_name(accessible_app):
    app = accessible_app
    root = wait_until(lambda: tree(app), message="the accessibility tree")
    window = root["children"][0]
    assert (window["role"], window["name"]) == ("frame", "Zelo Vay")
    wait_until(focused_object_names_the_question(app), message="the question focused at start")
    # The question is not also the window's description: a reader would speak it twice.
    assert window["description"] == ""

    shows = {
        "the tray": lambda: Item(app).call("Activate", 0, 0),
        "the countdown": lambda: app.call_host("show_window"),
        "a second start": lambda: subprocess.run([str(app.process.args[0])], env=dict(
            app.desktop.env, DBUS_SESSION_BUS_ADDRESS=app.bus.address, XDG_CONFIG_HOME=str(app.config_home)),
            timeout=30, capture_output=True),
    }
    for how, show in shows.items():
        # Left on a control: a show still brings the focus to the question.
        app.eval("document.querySelector('.timer-btn').focus(); return null")
        app.hide_from_page()
        show()
        wait_until(app.is_viewable, message=f"the window to show from {how}")
        wait_until(focused_object_names_the_question(app), message=f"the question focused after {how}")


def test_the_controls_have_names_and_states_in_words(accessible_app):
    app = accessible_app
    app.desktop.activate(app.xid)
    keys(app, "Tab")  # from the question to the stopwatch
    wait_until(lambda: focused(tree(app))["name"] == "Select Timer (minutes)", message="the stopwatch focused")
    keys(app, "Return")
    wait_until(lambda: app.eval("return document.querySelectorAll('.opts .opt').length") == 6, message="the lengths")
    assert controls(tree(app)) == [
        ("push button", "Close Window", []),
        ("link", "Settings", []),
        ("push button", "Select Timer (minutes)", ["expanded"]),
        ("toggle button", "10 minutes", []),
        ("toggle button", "15 minutes", ["pressed"]),
        ("toggle button", "20 minutes", []),
        ("toggle button", "30 minutes", []),
        ("toggle button", "45 minutes", []),
        ("toggle button", "60 minutes", []),
        ("push button", "Stop Timer", []),
    ]
    assert app.is_viewable()

    app.eval("document.querySelector('a[href=\"settings\"]').click(); return null")
    wait_until(lambda: app.eval("return location.pathname") == "/settings", message="the settings page")
    app.eval("document.querySelector('.selector').click(); return null")
    wait_until(lambda: focused(tree(app))["name"] == "Settings", message="the settings page")
    assert controls(tree(app)) == [
        ("push button", "Close Window", []),
        ("link", "Go Back", []),
        *[("push button", f"Delete {m} minutes", []) for m in (10, 15, 20, 30, 45, 60)],
        ("push button", "Add timer length", []),
        *[("toggle button", f"{m} minutes", ["pressed"] if m == 15 else []) for m in (10, 15, 20, 30, 45, 60)],
        ("push button", "Color mode: Dark Mode", ["expanded"]),
        ("toggle button", "Dark Mode", ["pressed"]),
        ("toggle button", "Light Mode", []),
        ("toggle button", "Custom", []),
        ("entry", "Message:", []),
        ("check box", "Wait while a full-screen window or Do Not Disturb is on", ["checked"]),
        ("check box", "Start Zelo Vay when I log in", []),
        ("push button", "Stop Timer", []),
    ]


FOCUSED_NAME = """
    const el = document.activeElement;
    const labelledBy = el.getAttribute('aria-labelledby');
    return el.getAttribute('aria-label') ?? el.getAttribute('title')
      ?? (labelledBy ? document.getElementById(labelledBy).textContent.trim() : null)
      ?? el.closest('label')?.textContent.trim() ?? el.textContent.trim();"""


def tab_to(app, name, back=False):
    """Presses Tab (or Shift+Tab) until the control named `name` has the focus, each press once
    the page has handled the one before."""
    app.record_keys()
    for presses in range(40):
        if app.eval(FOCUSED_NAME) == name:
            return
        keys(app, "shift+Tab" if back else "Tab")
        wait_until(lambda: [key for key, *_ in app.keys_seen("keyup")].count("Tab") > presses,
                   message="the page to handle Tab")
    raise AssertionError(f"Tab never reached {name!r}; at {app.eval(FOCUSED_NAME)!r}, shown: {app.is_viewable()}")


def stored(app):
    try:
        return json.loads(app.settings_file().read_text())
    except (FileNotFoundError, json.JSONDecodeError):
        return {}


def saved(app, check, message):
    return wait_until(lambda: check(stored(app)), message=message)


def test_the_keyboard_alone_reaches_and_operates_every_control(accessible_app):
    app = accessible_app
    app.desktop.activate(app.xid)

    # The main page: Tab, Shift+Tab, Enter and Space on controls keep the window.
    tab_to(app, "Select Timer (minutes)")
    keys(app, "Return")
    tab_to(app, "30 minutes")
    keys(app, "space")
    wait_until(lambda: app.text(".time").startswith("30:"), message="a 30-minute countdown")
    tab_to(app, "Stop Timer")
    keys(app, "Return")
    wait_until(lambda: app.eval(FOCUSED_NAME) == "Start Timer", message="the countdown to stop")
    keys(app, "space")
    wait_until(lambda: app.eval(FOCUSED_NAME) == "Stop Timer", message="the countdown to start")
    tab_to(app, "Settings", back=True)
    app.record_keys()
    keys(app, "shift")
    app.key_handled("Shift")
    assert app.is_viewable()
    keys(app, "Return")
    wait_until(lambda: app.eval("return location.pathname") == "/settings", message="the settings page")

    # Add a length: the field is an input of its own; the focus comes back to the add tile.
    tab_to(app, "Add timer length")
    keys(app, "Return")
    wait_until(lambda: app.eval(FOCUSED_NAME) == "New timer length in minutes", message="the add field")
    type_text(app, "2000")
    keys(app, "Return")
    wait_until(lambda: app.eval("return document.activeElement.getAttribute('aria-invalid')") == "true",
               message="the error tied to the field")
    keys(app, "ctrl+a", "BackSpace")
    type_text(app, "25")
    keys(app, "Return")
    saved(app, lambda s: [o["time"] for o in s.get("timer-opts", [])] == [10, 15, 20, 25, 30, 45, 60], "25 added")
    assert app.eval(FOCUSED_NAME) == "Add timer length"

    # Delete one: the focus stays on the button at the same place, now the next length's.
    tab_to(app, "Delete 10 minutes", back=True)
    keys(app, "Return")
    saved(app, lambda s: [o["time"] for o in s["timer-opts"]] == [15, 20, 25, 30, 45, 60], "10 deleted")
    assert app.eval(FOCUSED_NAME) == "Delete 15 minutes"

    tab_to(app, "20 minutes")
    keys(app, "space")
    saved(app, lambda s: [o["time"] for o in s["timer-opts"] if o["isDefault"]] == [20], "20 the default")
    assert app.eval("return document.activeElement.getAttribute('aria-pressed')") == "true"

    # The colour-mode menu: Escape closes it, so does Tab out of it; a choice keeps the focus.
    tab_to(app, "Color mode: Dark Mode")
    keys(app, "Return", "Tab")
    wait_until(lambda: app.eval(FOCUSED_NAME) == "Dark Mode", message="the menu's first choice focused")
    keys(app, "Escape")
    wait_until(lambda: app.eval("return document.querySelector('.selectorMenu') === null"), message="Escape to close")
    assert app.eval(FOCUSED_NAME) == "Color mode: Dark Mode"
    keys(app, "Return", "shift+Tab")
    wait_until(lambda: app.eval("return document.querySelector('.selectorMenu') === null"),
               message="the menu to close as the focus leaves it")
    tab_to(app, "Color mode: Dark Mode")
    keys(app, "Return")
    tab_to(app, "Custom")
    keys(app, "Return")
    saved(app, lambda s: s.get("color-mode") == "custom", "custom colours chosen")
    assert app.eval(FOCUSED_NAME) == "Color mode: Custom"

    # A colour through the picker, opened with Enter, its panel inside the window.
    tab_to(app, "Background Color:")
    keys(app, "Return")
    wait_until(lambda: app.eval("return document.getElementById('clr-picker').classList.contains('clr-open')"),
               message="the picker to open")
    top, bottom = app.eval("const r = document.getElementById('clr-picker').getBoundingClientRect(); "
                           "return [r.top, r.bottom]")
    assert 0 <= top and bottom <= app.eval("return innerHeight"), (top, bottom)
    assert app.eval("return document.activeElement.getAttribute('aria-label')") == "Color value field"
    keys(app, "ctrl+a")
    type_text(app, "#336699")
    keys(app, "Return")
    saved(app, lambda s: s.get("custom-background-color") == "#336699", "the colour from the picker")

    tab_to(app, "Message:")
    keys(app, "ctrl+a")
    type_text(app, "Still on it?")
    saved(app, lambda s: s.get("message") == "Still on it?", "the message")

    tab_to(app, "Wait while a full-screen window or Do Not Disturb is on")
    keys(app, "space")
    saved(app, lambda s: s.get("wait-while-busy") is False, "the wait switch off")

    tab_to(app, "Go Back", back=True)
    keys(app, "Return")
    wait_until(focused_object_names_the_question(app, "Still on it?"), message="the question focused on return")
    assert app.is_viewable()
