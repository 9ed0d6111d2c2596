"""The settings file changed by another program while Zelo Vay runs: a sync tool's replace
(temporary file, then rename) or an edit in place. The window shows the new values at once, and
the next edit on the settings page keeps them in the file. A damaged write is kept aside, as a
file found damaged at start is."""

import json
import os

import pytest

from conftest import store_settings, wait_until
from settings_helpers import choose_color_mode, open_settings, query, settings

MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")
LENGTHS = [{"isDefault": True, "time": 10}, {"isDefault": False, "time": 15}]


def replace_by_rename(file, text):
    temporary = file.with_name(".settings.dat.sync-tmp")
    temporary.write_text(text)
    os.replace(temporary, file)


def write_in_place(file, text):
    with open(file, "w") as out:
        out.write(text)


def shown_lengths(app):
    return app.eval("""return [...document.querySelectorAll('.opt-btn .opt')]
        .map((e) => e.textContent.trim()).filter((t) => t !== 'Add')""")


@pytest.mark.parametrize("write", [replace_by_rename, write_in_place], ids=["rename", "in-place"])
def test_an_outside_change_shows_at_once_and_the_next_edit_keeps_it(start_app, config_home, write):
    store_settings(config_home, {"message": "Original question", "timer-opts": LENGTHS})
    app = start_app()
    app.wait_for_window()
    wait_until(lambda: app.text(".center h1") == "Original question", message="the stored question")

    synced = {"message": "Synced question", "timer-opts": LENGTHS + [{"isDefault": False, "time": 25}]}
    write(app.settings_file(), json.dumps(synced))
    wait_until(lambda: app.text(".center h1") == "Synced question", message="the synced question")

    open_settings(app)
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Synced question"
    assert shown_lengths(app) == ["10", "15", "25"]
    choose_color_mode(app, "Light Mode")
    wait_until(lambda: settings(app) == {"color-mode": "light", **synced}, message="the edit beside the synced values")
    assert app.host_stderr() == ""


def test_a_damaged_outside_write_is_kept_aside_by_the_next_edit(start_app, config_home):
    store_settings(config_home, {"message": "Original question"})
    app = start_app()
    app.wait_for_window()
    wait_until(lambda: app.text(".center h1") == "Original question", message="the stored question")

    damaged = '{"message": "Synced'
    write_in_place(app.settings_file(), damaged)
    open_settings(app)
    choose_color_mode(app, "Light Mode")
    wait_until(lambda: settings(app) == {"color-mode": "light", "message": "Original question"},
               message="the edit with the values in force")
    kept = app.settings_file().with_name(".settings.dat.damaged")
    assert kept.read_text() == damaged
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Original question"
    assert app.host_stderr() == (f'the file of store ".settings.dat" could not be parsed and is replaced; its old '
                                 f'content is kept in "{kept}"\n')
