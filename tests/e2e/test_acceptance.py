"""What a person does with Zelo Vay on a fresh installation, one test per thing they try: the real
program, real keys and clicks, the real tray icon and the real settings file."""

import time

import pytest

from conftest import store_settings, wait_until
from settings_helpers import (BACKGROUND_POINT, by_text, choose_color_mode, click, keys, open_settings, query,
                              screen_pixel, settings, type_text)
from tray_helpers import (Item, assert_menu_at_pointer, item_name, pick_from_menu, popup_menus, trayer,  # noqa: F401
                          watchers)
from tray_helpers import click as click_at

QUESTION = "Zelo vay on task?"
MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")
PICKER_OPEN = "return document.getElementById('clr-picker').classList.contains('clr-open')"


def countdown(app):
    return app.text(".timer .time")


def seconds_left(app):
    """The seconds the countdown shows; NaN, which no comparison holds for, before it shows any."""
    text = countdown(app)
    if not text:
        return float("nan")
    minutes, seconds = text.split(":")
    return int(minutes) * 60 + int(seconds)


def answer_with_a_key(app, key="y"):
    """Presses a key once the window has been in front long enough for keys to count: one press
    hides the window."""
    wait_until(lambda: app.in_front() and app.eval("return document.hasFocus()"), message="the window in front")
    wait_until(app.quiet_moment_over, message="the page's quiet moment to pass")
    keys(app, key)
    wait_until(lambda: not app.is_viewable(), message=f"{key} to hide the window")


def open_picker(app, field):
    """Clicks a colour field; the panel opens with the keyboard in its own colour field."""
    click(app, field)
    wait_until(lambda: app.eval(PICKER_OPEN), message="the colour panel")
    wait_until(lambda: app.eval("return document.activeElement?.id") == "clr-color-value",
               message="the panel's own field focused")


# -- the tray, as the person sees it -----------------------------------------------------------

class NotifierTray:
    """A panel with a StatusNotifierItem host: it draws the item and forwards clicks over D-Bus."""

    def __init__(self, start_app, watchers):
        self.watcher = watchers(host=True)
        self.app = start_app(notification_area=False)
        wait_until(lambda: self.watcher.shows(self.app), message="the icon in the panel")
        self.item = Item(self.app)

    def click(self, count=1):
        for _ in range(count):  # a host activates the item once per click
            self.item.call("Activate", 0, 0)

    def pick(self, label):
        self.item.click(label)

    def shows_icon(self):
        return self.watcher.shows(self.app)


class XEmbedTray:
    """A system tray that embeds the icon: clicked with the real pointer."""

    def __init__(self, start_app, trayer):
        self.app = start_app(notification_area=False)
        self.trayer = trayer
        self.x, self.y = trayer.icon_centre(self.app)

    def click(self, count=1):
        click_at(self.app.desktop, self.x, self.y, button=1, count=count)

    def pick(self, label):
        click_at(self.app.desktop, self.x, self.y, button=3)
        pick_from_menu(self.app, assert_menu_at_pointer(self.app, self.x, self.y), label)

    def shows_icon(self):
        return bool(self.trayer.icons(self.app))


@pytest.fixture(params=["notifier", "xembed"], ids=["StatusNotifierItem", "XEmbed"])
def tray(request, start_app):
    if request.param == "notifier":
        return NotifierTray(start_app, request.getfixturevalue("watchers"))
    return XEmbedTray(start_app, request.getfixturevalue("trayer"))


# -- the scenarios ------------------------------------------------------------------------------

@pytest.mark.tray
def test_first_start_shows_the_question_centred_with_the_tray_icon(start_app, watchers, desktop):
    tray = NotifierTray(start_app, watchers)
    app = tray.app
    assert app.wait_for_page() == QUESTION
    info = wait_until(lambda: app.is_viewable() and app.window_info(), message="the window")
    assert (info["x"], info["y"], info["width"], info["height"]) == ((1920 - 600) // 2, (1080 - 240) // 2, 600, 240)
    wait_until(app.is_active, message="the window to be active")
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
    # The countdown of the default 15 minutes has begun.
    wait_until(lambda: 870 <= seconds_left(app) <= 898, message="the countdown to run")
    # With no colour mode chosen and no preference from the desktop, the page is light.
    assert screen_pixel(app, *BACKGROUND_POINT) == "#f9f9f9"
    assert tray.item.prop("Status") == "Active"
    assert not app.settings_file().exists()  # nothing is written until the person changes a setting
    assert app.host_stderr() == ""


def test_hiding_the_question_with_a_key_and_with_the_cross(app):
    answer_with_a_key(app, "n")
    time.sleep(0.5)
    assert not app.is_viewable() and app.alive()

    app.call_host("show_window")  # as the countdown does when it runs out
    wait_until(app.in_front, message="the window in front again")
    left, read_at = seconds_left(app), time.monotonic()
    click(app, query(".close-btn"))
    wait_until(lambda: not app.is_viewable(), message="the cross to hide the window")
    time.sleep(3)
    app.call_host("show_window")
    wait_until(app.in_front, message="the window in front again")
    # The countdown went on at its pace while the window was hidden; the text catches up once
    # the page is shown.
    wait_until(lambda: abs(left - seconds_left(app) - (time.monotonic() - read_at)) <= 2,
               message="the countdown to show the time gone by")
    assert not app.settings_file().exists()


def test_one_key_hides_the_window_after_it_came_back(app):
    for _ in range(3):
        answer_with_a_key(app)
        app.call_host("show_window")  # as the countdown does when it runs out
    answer_with_a_key(app)


@pytest.mark.slow
def test_the_hidden_window_comes_back_by_itself_when_the_countdown_runs_out(start_app, config_home):
    stored = {"timer-opts": [{"isDefault": True, "time": 1}, {"isDefault": False, "time": 5}]}
    store_settings(config_home, stored)
    app = start_app()
    app.wait_for_page()
    wait_until(lambda: countdown(app) == "01:00", message="the first tick")
    began = time.monotonic() - 1  # the first tick comes one second after the cycle began
    answer_with_a_key(app)

    wait_until(app.in_front, timeout=75, message="the window to come back by itself")
    assert 59 <= time.monotonic() - began <= 64  # 61 ticks of one second
    assert app.text(".center h1") == QUESTION
    # The next cycle has begun, and a key answers the question again.
    wait_until(lambda: seconds_left(app) >= 50, message="the next cycle")
    answer_with_a_key(app)
    assert settings(app) == stored


def test_choosing_a_length_then_stopping_and_starting_the_countdown(app):
    click(app, query(".timer-btn"))
    lengths = "return [...document.querySelectorAll('.opt')].map((e) => e.textContent.trim())"
    wait_until(lambda: app.eval(lengths) == ["10", "15", "20", "30", "45", "60"], message="the row of lengths")
    assert app.text(".selected-opt").strip() == "15"

    click(app, by_text(".opt", "10"))
    wait_until(lambda: app.text(".selected-opt").strip() == "10", message="10 marked")
    wait_until(lambda: 570 < seconds_left(app) <= 600, message="a ten-minute countdown")

    stop = query(".timer-ctrl-btn")
    click(app, stop)
    wait_until(lambda: app.eval(f"return {stop}.title") == "Start Timer", message="the countdown to stop")
    assert countdown(app) == "10:00"
    time.sleep(2.2)
    assert countdown(app) == "10:00"

    click(app, stop)
    wait_until(lambda: app.eval(f"return {stop}.title") == "Stop Timer", message="the countdown to start")
    wait_until(lambda: 570 < seconds_left(app) < 600, message="a full cycle to begin")

    click(app, by_text(".opt", "45"))
    wait_until(lambda: 2670 < seconds_left(app) <= 2700, message="a 45-minute countdown")
    assert app.in_front()  # clicks choose; they do not answer the question
    assert not app.settings_file().exists()  # the length chosen here lasts until the next start


def test_every_setting_on_the_settings_page(app):
    open_settings(app)

    # Countdown lengths: add 25, delete 60, make 20 the default.
    click(app, query("[title='Add Option']"))
    wait_until(lambda: app.eval("return document.activeElement?.classList.contains('txtInput')"),
               message="the add field")
    type_text(app, "25")
    keys(app, "Return")
    wait_until(lambda: app.eval("return !document.querySelector('.p1 .txtInput')"), message="the add field to close")
    click(app, f"[...document.querySelectorAll('.opt-btn')].find((b) => b.textContent.trim() === '60')"
               ".querySelector('.delete-btn')")
    click(app, by_text(".default-opt", "20"))
    lengths = [{"isDefault": t == 20, "time": t} for t in (10, 15, 20, 25, 30, 45)]
    wait_until(lambda: settings(app).get("timer-opts") == lengths, message="the lengths in the settings file")

    # Colour modes, each seen on the screen.
    for label, mode, background in [("Dark Mode", "dark", "#121212"), ("Light Mode", "light", "#f9f9f9")]:
        choose_color_mode(app, label)
        wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == background, message=f"the {label} background")
        wait_until(lambda: settings(app).get("color-mode") == mode, message=f"{mode} in the settings file")
    choose_color_mode(app, "Custom")
    wait_until(lambda: settings(app).get("color-mode") == "custom", message="custom in the settings file")

    # Custom colours with the picker: a click in its colour area, then colours typed into its own field.
    background_field = query(".custom-colors .colorInput")
    font_field = query(".custom-colors .row:last-of-type .colorInput")
    app.eval(f"{background_field}.scrollIntoView({{ block: 'start' }}); return null")
    open_picker(app, background_field)
    click(app, "document.getElementById('clr-color-area')")
    picked = wait_until(lambda: (lambda v: v != "#121212" and v)(app.eval(f"return {background_field}.value")),
                        message="the clicked colour in the field")
    wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == picked, message="the clicked colour on the screen")
    wait_until(lambda: settings(app).get("custom-background-color") == picked, message="the clicked colour saved")
    # In the short window the open panel covers its field; Enter closes it and keeps the colour.
    keys(app, "Return")
    wait_until(lambda: not app.eval(PICKER_OPEN), message="Enter to close the colour panel")
    assert app.eval(f"return {background_field}.value") == picked
    for field, colour in [(background_field, "#1d3557"), (font_field, "#f1c453")]:
        app.eval(f"{field}.scrollIntoView({{ block: 'start' }}); return null")
        open_picker(app, field)
        keys(app, "ctrl+a")
        type_text(app, colour)
        keys(app, "Return")
        wait_until(lambda: app.eval(f"return {field}.value") == colour, message=f"{colour} in the page's field")
    wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == "#1d3557", message="the new background on the screen")
    assert app.eval("return getComputedStyle(document.querySelector('.page')).color") == "rgb(241, 196, 83)"

    # The question. The click into its field also closes the colour panel.
    click(app, MESSAGE_FIELD)
    wait_until(lambda: not app.eval(PICKER_OPEN), message="the colour panel to close")
    wait_until(lambda: app.eval(f"return document.activeElement === {MESSAGE_FIELD}"), message="the question's field focused")
    keys(app, "ctrl+a")
    type_text(app, "Still on the task?")
    expected = {"timer-opts": lengths, "color-mode": "custom", "custom-background-color": "#1d3557",
                "custom-font-color": "#f1c453", "message": "Still on the task?"}
    wait_until(lambda: settings(app) == expected, message="every setting in the settings file")

    click(app, query(".back-btn"))
    wait_until(lambda: app.text(".center h1") == "Still on the task?", message="the new question on the main page")
    assert screen_pixel(app, *BACKGROUND_POINT) == "#1d3557"
    assert app.in_front()
    assert app.host_stderr() == ""


@pytest.mark.tray
def test_clicking_the_tray_icon_and_its_menu_bring_the_hidden_window_back(tray):
    app = tray.app
    app.wait_for_page()
    for bring_back in (lambda: tray.click(), lambda: tray.click(count=2), lambda: tray.pick("Show Window")):
        answer_with_a_key(app)
        time.sleep(0.3)
        bring_back()
        wait_until(app.in_front, message="the window in front")
        assert app.text(".center h1") == QUESTION
    time.sleep(0.3)
    assert popup_menus(app) == []
    assert app.alive() and tray.shows_icon()


@pytest.mark.tray
def test_quit_in_the_tray_menu_ends_the_program(tray):
    app = tray.app
    app.wait_for_page()
    answer_with_a_key(app)
    tray.pick("Quit")
    assert app.wait_exit() == 0
    assert not app.settings_file().exists()
    assert app.host_stderr() == ""


@pytest.mark.tray
def test_a_restart_after_quit_finds_everything_as_it_was_left(start_app, watchers):
    tray = NotifierTray(start_app, watchers)
    app = tray.app
    app.wait_for_page()
    open_settings(app)
    click(app, by_text(".default-opt", "30"))
    choose_color_mode(app, "Dark Mode")
    click(app, MESSAGE_FIELD)
    keys(app, "ctrl+a")
    type_text(app, "Is this the task?")
    wait_until(lambda: settings(app).get("message") == "Is this the task?", message="the message saved")
    click(app, query(".back-btn"))
    wait_until(lambda: app.text(".center h1") == "Is this the task?", message="the main page")
    saved = app.settings_file().read_bytes()
    tray.pick("Quit")
    assert app.wait_exit() == 0

    again = start_app(notification_area=False)
    wait_until(lambda: tray.watcher.shows(again), message="the icon back in the panel")
    wait_until(lambda: again.text(".center h1") == "Is this the task?", message="the question kept")
    wait_until(lambda: again.in_front() and screen_pixel(again, *BACKGROUND_POINT) == "#121212",
               message="the dark colours kept")
    wait_until(lambda: 1770 < seconds_left(again) <= 1800, message="the default length kept")
    open_settings(again)
    assert again.eval("return document.querySelector('.selected-default-opt').textContent.trim()") == "30"
    assert again.settings_file().read_bytes() == saved  # starting and showing pages wrote nothing
    assert again.host_stderr() == ""
