"""Settings files edited by hand: a value of the wrong shape (one the settings page could never have
written) counts as absent; one the page could have written is shown as written. The reminder keeps
working, the settings page opens and repairs the value with a real edit, the file stays as it was
until then, and nothing is said on standard error."""

import json
import time
from dataclasses import dataclass
from typing import Callable

import pytest

from conftest import seconds_left, store_settings, wait_until
from settings_helpers import (BACKGROUND_POINT, by_text, choose_color_mode, click, keys, open_settings, query,
                              screen_pixel, settings, type_text)

DEFAULT_TIMES = (10, 15, 20, 30, 45, 60)
MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")
LONG_MESSAGE = ("Is this what you meant to be doing? " * 15000)[:512 * 1024]


def shown_lengths(app):
    """The settings page's lengths, and the one shown as the default."""
    return app.eval("""return [
        [...document.querySelectorAll('.opt-btn .opt')].map((e) => e.textContent.trim()).filter((t) => t !== 'Add'),
        [...document.querySelectorAll('.selected-default-opt')].map((e) => e.textContent.trim())]""")


def add_length(app, minutes):
    click(app, query("[title='Add Option']"))
    wait_until(lambda: app.eval("return document.activeElement?.classList.contains('txtInput')"),
               message="the focused add field")
    type_text(app, str(minutes))
    keys(app, "Return")


def replace_message(app, text):
    click(app, MESSAGE_FIELD)
    keys(app, "ctrl+a")
    type_text(app, text)


# -- what each case checks on the pages, and its repair -----------------------------------------

def default_list_shown(app):
    assert shown_lengths(app) == [[str(t) for t in DEFAULT_TIMES], ["15"]]


def repair_with_default_30(app):
    click(app, by_text(".default-opt", "30"))


def no_default_shown(app):
    assert shown_lengths(app) == [["1", "20"], []]


def repair_with_default_1(app):
    click(app, by_text(".default-opt", "1"))


def good_length_shown(app):
    assert shown_lengths(app) == [["1"], ["1"]]


def repair_by_adding_5(app):
    add_length(app, 5)


def question_of_the_file_shown(app):
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Back soon"
    assert shown_lengths(app) == [["20"], ["20"]]


def surrogate_shown_as_replacement(app):
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "\ufffd back"
    assert shown_lengths(app) == [["20"], ["20"]]


def default_question_shown(app):
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Zelo vay on task?"


def repair_message(app):
    replace_message(app, "Back to work")


def long_message_cut(app):
    assert app.eval(f"return {MESSAGE_FIELD}.value") == LONG_MESSAGE[:1000]


def repair_long_message(app):
    # The cut text is the field's, as long as the field holds: a letter deleted at its end is
    # saved without it, a letter typed then is refused, and the field goes on taking keys at
    # typing speed.
    click(app, MESSAGE_FIELD)
    keys(app, "End", "BackSpace")
    wait_until(lambda: settings(app).get("message") == LONG_MESSAGE[:999], timeout=10,
               message="the shorter text saved")
    type_text(app, "!?")
    wait_until(lambda: settings(app).get("message") == LONG_MESSAGE[:999] + "!", timeout=10,
               message="the letter that fits saved")
    assert app.eval(f"return {MESSAGE_FIELD}.value") == LONG_MESSAGE[:999] + "!"
    replace_message(app, "Back to work")


def colour_fields(app):
    return app.eval("return [...document.querySelectorAll('.custom-colors .colorInput')].map((f) => f.value)")


def default_colours_shown(app):
    assert colour_fields(app) == ["#121212", "#ffcc00"]


def text_after_a_colour_shown_as_stored(app):
    # Text the field may hold and save; it takes no effect beyond being no colour.
    assert colour_fields(app) == ["red; position: fixed; inset: 0; z-index: 99999", "#ffcc00"]
    # Nothing lies over the page: the back arrow is what a click at its place reaches.
    assert app.eval("""const r = document.querySelector('.back-btn').getBoundingClientRect();
        return !!document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest('.back-btn')""")


def repair_background(app):
    # Reached with the Tab key from the message field, typed without the picker panel.
    click(app, MESSAGE_FIELD)
    length = app.eval("return document.querySelector('.custom-colors .colorInput').value.length")
    keys(app, "shift+Tab", "shift+Tab", "End", *["BackSpace"] * length)
    type_text(app, "#336699")


def system_mode_shown(app):
    system = "Dark Mode" if app.eval("return matchMedia('(prefers-color-scheme: dark)').matches") else "Light Mode"
    assert app.eval("return document.querySelector('.selector .selected').textContent") == system


def repair_color_mode(app):
    choose_color_mode(app, "Dark Mode")


@dataclass
class Case:
    stored: object  # the file's content: a dict, or the file's text where JSON cannot be made from one
    countdown: object  # "expires": a one-minute countdown that must come back; else its length in minutes
    shown: Callable  # what the settings page shows before the repair
    repair: Callable  # a real edit on the settings page
    repaired: dict  # the keys of the file after it
    on_main_page: Callable = lambda app: None


CASES = {
    "lengths-not-a-list": Case(
        {"timer-opts": {"time": 1, "isDefault": True}}, 15,
        default_list_shown, repair_with_default_30,
        {"timer-opts": [{"isDefault": t == 30, "time": t} for t in DEFAULT_TIMES]}),
    "a-length-of-0-before-a-good-one": Case(
        {"timer-opts": [{"time": 0, "isDefault": True}, {"time": 1, "isDefault": True}]}, "expires",
        good_length_shown, repair_by_adding_5,
        {"timer-opts": [{"isDefault": True, "time": 1}, {"isDefault": False, "time": 5}]}),
    "a-length-that-is-not-a-number-before-a-good-one": Case(
        {"timer-opts": [{"time": "soon", "isDefault": True}, {"time": 1, "isDefault": True}]}, "expires",
        good_length_shown, repair_by_adding_5,
        {"timer-opts": [{"isDefault": True, "time": 1}, {"isDefault": False, "time": 5}]}),
    "a-default-of-1-not-true": Case(
        {"timer-opts": [{"time": 1, "isDefault": 1}, {"time": 20, "isDefault": False}]}, 15,
        no_default_shown, repair_with_default_1,
        {"timer-opts": [{"isDefault": True, "time": 1}, {"isDefault": False, "time": 20}]}),
    "a-colour-with-declarations-after-it": Case(
        {"color-mode": "custom", "custom-background-color": "red; position: fixed; inset: 0; z-index: 99999",
         "custom-font-color": "#ffcc00"}, 15,
        text_after_a_colour_shown_as_stored, repair_background,
        {"color-mode": "custom", "custom-background-color": "#336699", "custom-font-color": "#ffcc00"},
        on_main_page=lambda app: wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == "#121212",
                                            message="the default custom background")),
    "a-colour-that-is-not-text": Case(
        {"color-mode": "custom", "custom-background-color": 3368601, "custom-font-color": "#ffcc00"}, 15,
        default_colours_shown, repair_background,
        {"color-mode": "custom", "custom-background-color": "#336699", "custom-font-color": "#ffcc00"},
        on_main_page=lambda app: wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == "#121212",
                                            message="the default custom background")),
    "an-unknown-colour-mode": Case(
        {"color-mode": "sepia"}, 15, system_mode_shown, repair_color_mode, {"color-mode": "dark"}),
    # Two tokens the JSON reader refuses: each is a wrong value of its key only, the rest of the file
    # counts, and the file keeps it as written until that setting is changed.
    "a-length-of-1e400-before-a-good-one": Case(
        '{"message":"Back soon","timer-opts":[{"isDefault":true,"time":1e400},{"isDefault":true,"time":20}]}', 20,
        question_of_the_file_shown, repair_by_adding_5,
        {"timer-opts": [{"isDefault": False, "time": 5}, {"isDefault": True, "time": 20}]},
        on_main_page=lambda app: wait_until(lambda: app.text(".center h1") == "Back soon",
                                            message="the question of the file")),
    "a-message-with-a-lone-surrogate": Case(
        r'{"message":"\ud800 back","timer-opts":[{"isDefault":true,"time":1e400},{"isDefault":true,"time":20}]}',
        20, surrogate_shown_as_replacement, repair_message, {"message": "Back to work"},
        on_main_page=lambda app: wait_until(lambda: app.text(".center h1") == "\ufffd back",
                                            message="the question with U+FFFD")),
    "a-message-that-is-not-text": Case(
        {"message": {"text": "Back to work"}}, 15, default_question_shown, repair_message,
        {"message": "Back to work"},
        on_main_page=lambda app: wait_until(lambda: app.text(".center h1") == "Zelo vay on task?",
                                            message="the default question")),
    "a-message-of-512-kb": Case(
        {"message": LONG_MESSAGE}, 15, long_message_cut, repair_long_message, {"message": "Back to work"},
        on_main_page=lambda app: wait_until(lambda: app.text(".center h1") == LONG_MESSAGE[:1000],
                                            message="the cut question")),
}


def countdown_runs_from(app, minutes):
    """The countdown shows a time within the first half minute of its length, then counts down."""
    first = wait_until(lambda: seconds_left(app), interval=0.1, message="the countdown")
    assert minutes * 60 - 30 <= first <= minutes * 60
    return wait_until(lambda: (left := seconds_left(app)) < first and left, interval=0.1,
                      message="the countdown to tick")


def countdown_expires_after_a_minute(app):
    left = countdown_runs_from(app, 1)
    hidden_at = time.monotonic()
    app.hide_from_page()
    # Hidden it stays until the minute has run out, and then it comes back.
    wait_until(app.is_viewable, timeout=90, interval=0.2, message="the window to come back")
    assert time.monotonic() - hidden_at > left - 5


@pytest.mark.parametrize("case", [
    pytest.param(case, id=name, marks=pytest.mark.slow if case.countdown == "expires" else ())
    for name, case in CASES.items()])
def test_a_hand_edited_value_counts_as_absent_until_the_page_repairs_it(start_app, config_home, case):
    if isinstance(case.stored, str):
        (config_home / "Zelo-Vay").mkdir()
        (config_home / "Zelo-Vay" / ".settings.dat").write_text(case.stored)
    else:
        store_settings(config_home, case.stored)
    stored = json.loads(case.stored) if isinstance(case.stored, str) else case.stored
    app = start_app()
    app.wait_for_page()
    app.wait_for_window()
    before = app.settings_file().read_bytes()

    case.on_main_page(app)
    if case.countdown == "expires":
        countdown_expires_after_a_minute(app)
    else:
        countdown_runs_from(app, case.countdown)

    open_settings(app)
    case.shown(app)
    assert app.settings_file().read_bytes() == before

    case.repair(app)
    wait_until(lambda: settings(app) == {**stored, **case.repaired}, timeout=20, message="the repaired file")
    assert app.host_stderr() == ""
