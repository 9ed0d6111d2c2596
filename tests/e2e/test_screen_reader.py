"""What a screen reader gets, heard as a screen reader hears it: a listener that stays on the
accessibility bus for the whole test and keeps its cache follows the focus through every change
and every show; and Debian's Orca itself, once, says what it speaks at a show, a delete, start/stop
and a page change."""

import json
import os
import subprocess
from pathlib import Path

import pytest

import screen_reader
from conftest import store_settings, wait_until
from settings_helpers import keys
from test_accessibility import accessibility_bus, tab_to  # noqa: F401  (a fixture, and a helper)
from tray_helpers import Item

LISTENER = Path(__file__).with_name("atspi_listener.py")
QUESTION = ("Zelo vay on task?", "alert")


class Listener:
    """atspi_listener.py on the program's accessibility bus."""

    def __init__(self, app):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=app.bus.address)
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen(["/usr/bin/python3", str(LISTENER)], env=env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert self.process.stdout.readline().strip() == "ready"

    def ask(self, question):
        self.process.stdin.write(question + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def focused(self):
        answer = self.ask("focused")
        return answer and (answer["name"], answer["role"])

    def never_focused_a_container(self):
        """No object without a name of its own got the focus: a reader says only its role
        ("panel.") or its state ("grayed.") of such a container. The page's body, the document
        itself, has the focus for a moment as the page starts, before the question takes it."""
        nameless = [(name, role, parent) for name, role, parent in self.ask("all")
                    if not name and (role, parent) != ("section", "document web")]
        assert nameless == [], self.ask("all")

    def sees(self, name, role, message):
        wait_until(lambda: self.focused() == (name, role), message=f"{message}: the reader sees {self.focused()}")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


@pytest.fixture
def reader_and_app(accessibility_bus, start_app, config_home):  # noqa: F811
    """The program with its accessibility bridge on, and a listener that was there before it."""
    store_settings(config_home, {"color-mode": "dark"})
    app = start_app(env={"NO_AT_BRIDGE": "0"})
    listener = Listener(app)
    app.wait_for_page()
    app.wait_for_window()
    yield listener, app
    listener.close()


def second_start(app):
    subprocess.run([str(app.process.args[0])], timeout=30, capture_output=True, env=dict(
        app.desktop.env, DBUS_SESSION_BUS_ADDRESS=app.bus.address, XDG_CONFIG_HOME=str(app.config_home)))


def test_after_each_change_the_reader_sees_the_true_name_of_the_focused_control(reader_and_app):
    reader, app = reader_and_app
    reader.sees(*QUESTION, "at start")
    app.desktop.activate(app.xid)

    tab_to(app, "Stop Timer")
    reader.sees("Stop Timer", "push button", "start/stop focused")
    for now in ("Start Timer", "Stop Timer"):
        keys(app, "Return")
        reader.sees(now, "push button", "start/stop pressed")
    # The page is the window's only stop: Tab from its last control goes on to its first, and back.
    keys(app, "Tab")
    reader.sees("Close Window", "push button", "Tab from the last control")
    keys(app, "shift+Tab")
    reader.sees("Stop Timer", "push button", "Shift+Tab from the first control")

    tab_to(app, "Settings", back=True)
    keys(app, "Return")
    reader.sees("Settings", "landmark", "the settings page opened")

    tab_to(app, "Delete 20 minutes")
    reader.sees("Delete 20 minutes", "push button", "a delete button focused")
    keys(app, "Return")
    reader.sees("Delete 30 minutes", "push button", "20 deleted")
    keys(app, "Return")
    reader.sees("Delete 45 minutes", "push button", "30 deleted")

    tab_to(app, "Add timer length")
    keys(app, "Return")
    reader.sees("New timer length in minutes", "entry", "the add field opened")
    app.desktop.x("xdotool", "type", "--delay", "60", "1")
    keys(app, "Return")
    reader.sees("Add timer length", "push button", "1 added")
    tab_to(app, "1 minute")
    keys(app, "space")
    reader.sees("1 minute", "toggle button", "1 the default")

    tab_to(app, "Color mode: Dark Mode")
    keys(app, "Return")
    tab_to(app, "Custom")
    keys(app, "Return")
    reader.sees("Color mode: Custom", "push button", "custom colours chosen")

    tab_to(app, "Go Back", back=True)
    keys(app, "Return")
    reader.sees(*QUESTION, "back on the main page")
    reader.never_focused_a_container()


SHOWS = {
    "the tray": lambda app: Item(app).call("Activate", 0, 0),
    "Show Window": lambda app: Item(app).click("Show Window"),
    "a second start": second_start,
    "the countdown": lambda app: app.call_host("show_window"),
}


@pytest.mark.parametrize("page", ["main", "settings"])
def test_every_show_brings_the_reader_to_the_question(reader_and_app, page):
    reader, app = reader_and_app
    reader.sees(*QUESTION, "at start")
    for how, show in SHOWS.items():
        for hide in ("the page's hide", "the close button"):
            if page == "settings":
                app.open_settings()
                reader.sees("Settings", "landmark", "the settings page")
            if hide == "the close button":
                app.eval("document.querySelector('.close-btn').focus(); return null")
                reader.sees("Close Window", "push button", "the close button focused")
                app.eval("document.querySelector('.close-btn').click(); return null")
                wait_until(lambda: not app.is_viewable(), message="the window to hide")
            else:
                # On the main page the focus stays on the question, as after a key answered it:
                # the show must still say the question, though its focus does not move.
                app.hide_from_page()
            before = len(reader.ask("all"))
            show(app)
            wait_until(app.is_viewable, message=f"the window to show from {how}")
            reader.sees(*QUESTION, f"a show from {how} after {hide} on the {page} page")
            # A focus event came for the question with the show: the reader hears of it.
            wait_until(lambda: any([n, r] == list(QUESTION) for n, r, _ in reader.ask("all")[before:]),
                       message=f"a focus event for the question at the show from {how}")
    reader.never_focused_a_container()


@pytest.mark.orca
@pytest.mark.skipif(not screen_reader.available(), reason="needs orca, speech-dispatcher and espeak-ng")
def test_orca_speaks_the_question_once_and_each_control_by_its_true_name(accessibility_bus, start_app,  # noqa: F811
                                                                         config_home, tmp_path, desktop):
    address = str(accessibility_bus.connection.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus"))
    try:
        orca = screen_reader.ScreenReader(tmp_path / "orca", desktop.display, address)
    except screen_reader.OtherOrcaRunning as refusal:
        pytest.skip(f"another Orca runs for this user: {refusal}")
    try:
        store_settings(config_home, {"color-mode": "dark"})
        app = start_app(env={"NO_AT_BRIDGE": "0", "AT_SPI_BUS_ADDRESS": address})
        app.wait_for_page()
        app.wait_for_window()
        spoken = {}
        spoken["show"] = orca.speaks(lambda lines: "alert Zelo vay on task?" in lines)
        app.desktop.activate(app.xid)
        orca.settle()
        orca.mark()

        def after(name, action, last):
            action()
            spoken[name] = orca.speaks(lambda lines: last in lines)

        app.eval("document.querySelector('.timer-ctrl-btn').focus(); return null")
        orca.speaks(lambda lines: "Stop Timer push button." in lines)
        after("stop", lambda: keys(app, "Return"), "Start Timer push button.")
        after("start", lambda: keys(app, "Return"), "Stop Timer push button.")
        app.eval("document.querySelector('.settings-btn').focus(); return null")
        orca.speaks(lambda lines: "Settings link." in lines)
        after("page change", lambda: keys(app, "Return"), "landmark Settings.")
        app.eval("document.querySelectorAll('.delete-btn')[2].focus(); return null")
        orca.speaks(lambda lines: "Delete 20 minutes push button." in lines)
        after("delete", lambda: keys(app, "Return"), "Delete 30 minutes push button.")
        app.eval("document.querySelector('.opt-btn.usn').focus(); return null")
        orca.speaks(lambda lines: "Add timer length push button." in lines)
        after("add field", lambda: keys(app, "Return"), "New timer length in minutes entry.")
        after("range error", lambda: keys(app, "2", "0", "0", "0", "Return"),
              "Input must be number between 1 and  1440.")
        after("tray show after a close", lambda: (app.hide_from_page(), Item(app).call("Activate", 0, 0)),
              "alert Zelo vay on task?")
        print(json.dumps(spoken, indent=1))
        assert spoken == {
            "show": ["Zelo Vay frame.", "alert Zelo vay on task?"],
            "stop": ["return ", "Start Timer push button."],
            "start": ["return ", "Stop Timer push button."],
            "page change": ["return ", "landmark Settings."],
            "delete": ["return ", "Delete 30 minutes push button."],
            "add field": ["return ", "New timer length in minutes entry."],
            "range error": ["2 ", "0 ", "0 ", "0 ", "return ", "New timer length in minutes entry 2000 selected.",
                            "invalid entry.", "Input must be number between 1 and  1440."],
            "tray show after a close": ["Zelo Vay frame.", "alert Zelo vay on task?"],
        }
    finally:
        orca.close()
