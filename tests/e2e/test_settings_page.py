"""The settings page in the real program with real keys and clicks, checked against the real
settings file and the pixels on the screen."""

import json

import pytest

from conftest import store_settings, wait_until
from settings_helpers import (BACKGROUND_POINT, by_text, choose_color_mode, click, element_point, keys, open_settings,
                              query, screen_pixel, settings, type_text)
from typing_helpers import TypingTarget

MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")


def record_store_changes(app):
    app.eval("""window.storeChanges = [];
                await window.__ZELO__.listen('store://change', (e) => window.storeChanges.push(e.payload));
                return null""")


def test_typed_message_saves_each_letter_and_shows_after_the_back_arrow_without_a_reload(app):
    app.eval("window.sameDocument = true; return null")
    open_settings(app)
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Zelo vay on task?"
    assert not app.settings_file().exists()  # opening the page writes nothing

    record_store_changes(app)
    click(app, MESSAGE_FIELD)
    keys(app, "ctrl+a")
    type_text(app, "Focus", delay_ms=150)
    wait_until(lambda: settings(app).get("message") == "Focus", message="the word in the settings file")
    assert app.eval("return window.storeChanges.map((c) => c.value)") == ["F", "Fo", "Foc", "Focu", "Focus"]
    app.record_keys()
    keys(app, "Return")
    app.key_handled("Enter")
    assert app.is_viewable()  # typing on the settings page never hides the window

    click(app, query(".back-btn"))
    wait_until(lambda: app.eval("return document.querySelector('.center h1')?.textContent") == "Focus",
               message="the new message on the main page")
    assert app.eval("return window.sameDocument === true && location.pathname")  == "/"
    assert app.eval("return window.storeChanges.length") == 5
    assert settings(app) == {"message": "Focus"}


def test_back_link_with_the_menu_open_only_closes_the_menu(app):
    app.eval("window.sameDocument = true; return null")
    open_settings(app)
    click(app, query(".selector"))
    wait_until(lambda: app.eval("return !!document.querySelector('.selectorMenu')"), message="the menu")
    click(app, query(".back-btn"))
    wait_until(lambda: app.eval("return !document.querySelector('.selectorMenu')"), message="the menu to close")
    assert app.eval("return window.sameDocument === true && location.pathname") == "/settings"
    click(app, query(".back-btn"))
    wait_until(lambda: app.eval("return location.pathname") == "/", message="the main page")
    assert app.eval("return window.sameDocument") is True
    assert not app.settings_file().exists()


def test_custom_background_follows_a_drag_in_the_panel_and_escape_restores_it(app):
    open_settings(app)
    choose_color_mode(app, "Custom")
    assert settings(app) == {"color-mode": "custom"}
    field = query(".custom-colors .colorInput")
    assert app.eval(f"return {field}.value") == "#121212"
    assert screen_pixel(app, *BACKGROUND_POINT) == "#121212"

    # The panel opens below the field: with the field at the top of the scroll area the panel's
    # colour area lies inside the window.
    app.eval(f"{field}.scrollIntoView({{ block: 'start' }}); return null")
    click(app, field)
    wait_until(lambda: app.eval("return document.getElementById('clr-picker').classList.contains('clr-open')"),
               message="the colour panel")
    x, y = element_point(app, "document.getElementById('clr-color-area')")

    def dragged_colour(previous):
        """The colour the page shows once it has handled the last pointer move: a new one in both
        the field and the page's background variable."""
        return wait_until(lambda: app.eval(f"""
            const c = {field}.value;
            return getComputedStyle(document.documentElement).getPropertyValue('--backgroundColor').trim() === c
                && c !== {json.dumps(previous)} && c""",
            ), message=f"a colour other than {previous} on the page")

    seen = []
    app.desktop.x("xdotool", "mousemove", "--sync", str(x - 60), str(y - 30), "mousedown", "1")
    try:
        colour = "#121212"  # pressing alone does not pick a colour; moving does
        for dx, dy in [(-30, -20), (0, 0), (40, 10), (80, -30)]:
            app.desktop.x("xdotool", "mousemove", "--sync", str(x + dx), str(y + dy))
            colour = dragged_colour(colour)
            wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == colour, message=f"{colour} on the screen")
            seen.append(colour)
    finally:
        app.desktop.x("xdotool", "mouseup", "1")  # a button left down would spoil the next test's clicks
    assert len(set(seen)) == len(seen) and all(len(c) == 7 for c in seen)
    wait_until(lambda: settings(app).get("custom-background-color") == seen[-1], message="the last colour saved")
    assert app.eval("return document.getElementById('clr-picker').classList.contains('clr-open')")

    keys(app, "Escape")
    wait_until(lambda: app.eval(f"return {field}.value") == "#121212", message="the colour of the opening")
    wait_until(lambda: settings(app).get("custom-background-color") == "#121212", message="the restored colour saved")
    wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == "#121212", message="the restored colour on screen")
    assert not app.eval("return document.getElementById('clr-picker').classList.contains('clr-open')")
    assert app.is_viewable()  # Escape on the settings page does not hide the window

    choose_color_mode(app, "Light Mode")
    wait_until(lambda: screen_pixel(app, *BACKGROUND_POINT) == "#f9f9f9", message="the light background")
    assert app.eval("return document.querySelectorAll('.custom-colors').length") == 0


def test_countdown_lengths_add_delete_default_and_their_messages(app):
    open_settings(app)
    error = "return document.querySelector('.opts p')?.textContent || null"
    click(app, query("[title='Add Option']"))
    wait_until(lambda: app.eval("return document.activeElement?.classList.contains('txtInput')"),
               message="the focused add field")
    for typed, message in [("0", "Input must be number between 1 and  1440"),
                           ("15", "15 is already an available option")]:
        keys(app, "ctrl+a")
        type_text(app, typed)
        keys(app, "Return")
        wait_until(lambda: app.eval(error) == message, message=message)
    assert not app.settings_file().exists()

    keys(app, "ctrl+a")
    type_text(app, "25")
    keys(app, "Return")
    wait_until(lambda: app.eval("return !document.querySelector('.p1 .txtInput')"), message="the field to close")
    assert app.eval(error) is None

    click(app, query(".delete-btn"))  # 10
    click(app, by_text(".default-opt", "30"))
    expected = [{"time": t, "isDefault": t == 30} for t in (15, 20, 25, 30, 45, 60)]
    wait_until(lambda: settings(app).get("timer-opts") == expected, message="the list in the settings file")
    assert app.eval("return [...document.querySelectorAll('.selected-default-opt')].map((e) => e.textContent.trim())") == ["30"]
    assert app.is_viewable()


def test_a_show_after_a_close_on_the_settings_page_brings_the_window_forward_with_the_question(app):
    open_settings(app)
    click(app, query(".close-btn"))
    wait_until(lambda: not app.is_viewable(), message="the window to hide")
    # The page asks for the window as the countdown does when it runs out.
    app.eval("window.__ZELO__.invoke('show_window', {}).catch(() => {}); return null")
    wait_until(app.is_viewable, message="the window to come back")
    wait_until(app.is_active, message="the window to be active")
    wait_until(lambda: app.eval("return location.pathname + ' ' + document.activeElement.id") == "/ question",
               message="the main page with the focus on the question")


def test_a_restart_finds_everything_as_it_was_left(start_app):
    app = start_app()
    app.wait_for_page()
    open_settings(app)
    click(app, by_text(".default-opt", "45"))
    click(app, query("[title='Add Option']"))
    type_text(app, "25")
    keys(app, "Return")
    choose_color_mode(app, "Custom")
    click(app, MESSAGE_FIELD)
    keys(app, "ctrl+a")
    type_text(app, "Back to work")
    # Typing into the colour fields without the panel: reached with the Tab key.
    keys(app, "shift+Tab", "shift+Tab", "End", *["BackSpace"] * 7)
    type_text(app, "#336699")
    keys(app, "Tab", "End", *["BackSpace"] * 7)
    type_text(app, "#ffcc00")
    expected = {
        "timer-opts": [{"time": t, "isDefault": t == 45} for t in (10, 15, 20, 25, 30, 45, 60)],
        "color-mode": "custom",
        "message": "Back to work",
        "custom-background-color": "#336699",
        "custom-font-color": "#ffcc00",
    }
    wait_until(lambda: settings(app) == expected, message="every edit in the settings file")
    assert not app.eval("return document.getElementById('clr-picker').classList.contains('clr-open')")
    app.stop()

    again = start_app()
    wait_until(lambda: again.eval("return document.querySelector('.center h1')?.textContent") == "Back to work",
               message="the stored message")
    wait_until(lambda: screen_pixel(again, *BACKGROUND_POINT) == "#336699", message="the custom background")
    assert again.eval("return document.documentElement.style.getPropertyValue('--fontColor')") == "#ffcc00"
    assert wait_until(lambda: again.eval("return document.querySelector('.timer .time').textContent"),
                      message="the countdown").startswith("4")  # the default length, 45 minutes
    open_settings(again)
    assert again.eval("""return [
        document.querySelector('.selector .selected').textContent,
        [...document.querySelectorAll('.custom-colors .colorInput')].map((f) => f.value).join(' '),
        [...document.querySelectorAll('.opt-btn .opt')].map((e) => e.textContent.trim()).join(' '),
        document.querySelector('.selected-default-opt').textContent.trim(),
        document.querySelector(".settings-section:last-of-type .txtInput").value]""") == [
        "Custom", "#336699 #ffcc00", "10 15 20 25 30 45 60 Add", "45", "Back to work"]
    assert settings(again) == expected  # showing the pages wrote nothing


# What the settings page can leave open over it while the person works in another program: the
# control that opens it, and the script that finds it while open. (The add field closes as soon as
# the window loses the keyboard.)
LEFT_OPEN = {
    "the colour panel": (".custom-colors .colorInput", "document.querySelector('#clr-picker.clr-open')"),
    "the colour-mode list": (".selector", query(".selectorMenu")),
}


@pytest.mark.slow
@pytest.mark.parametrize("opener, opened", LEFT_OPEN.values(), ids=LEFT_OPEN.keys())
def test_the_reminder_closes_what_the_settings_page_had_open_and_nothing_covers_the_question(
        start_app, config_home, desktop, opener, opened):
    store_settings(config_home, {"color-mode": "custom", "timer-opts": [{"time": 1, "isDefault": True}]})
    app = start_app()
    app.wait_for_page()
    app.wait_for_window()
    open_settings(app)
    click(app, query(opener))
    wait_until(lambda: app.eval(f"return !!{opened}"), message="it to open")
    # The person goes to another program to copy a colour; the window stays on screen behind it.
    target = TypingTarget(desktop)
    try:
        assert app.is_viewable() and app.eval(f"return !!{opened}")
        wait_until(lambda: app.eval("return location.pathname") == "/" and app.in_front(), timeout=90,
                   message="the reminder with the question")
        assert app.eval(f"return !{opened}")
        assert app.eval("""const heading = document.querySelector('.center h1');
            const r = heading.getBoundingClientRect();
            return [0.1, 0.5, 0.9].every((x) => [0.2, 0.5, 0.8].every((y) =>
                heading.contains(document.elementFromPoint(r.left + x * r.width, r.top + y * r.height))))""")
    finally:
        target.close()


def test_colours_emptied_or_half_typed_come_back_as_they_were_saved(start_app):
    app = start_app()
    app.wait_for_page()
    open_settings(app)
    choose_color_mode(app, "Custom")
    # Typed without the panel, reached with the Tab key from the message field: the background
    # emptied, the font colour cut to "#f9".
    click(app, MESSAGE_FIELD)
    keys(app, "shift+Tab", "shift+Tab", "End", *["BackSpace"] * 7, "Tab", "End", *["BackSpace"] * 4)
    saved = {"color-mode": "custom", "custom-background-color": "", "custom-font-color": "#f9"}
    wait_until(lambda: settings(app) == saved, message="both colours saved as typed")
    app.stop()

    again = start_app()
    again.wait_for_page()
    open_settings(again)
    wait_until(lambda: again.eval("return !!document.querySelector('.custom-colors')"), message="the custom colours")
    assert again.eval("return [...document.querySelectorAll('.custom-colors .colorInput')].map((f) => f.value)") == [
        "", "#f9"]
    assert settings(again) == saved
