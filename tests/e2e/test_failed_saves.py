"""A settings file that cannot be written: the settings page says so at its top until a save
goes through again, and nothing on disk is touched meanwhile. Edits made meanwhile reach the file
once it can be written, without a further edit: the store tries again by itself, and once more
when the person quits."""

import re
import subprocess

import pytest

from conftest import store_settings, wait_until
from settings_helpers import choose_color_mode, click, keys, open_settings, query, settings, type_text
from test_faults import AS_ROOT, read_only, snapshot
from tray_helpers import Item, watchers  # noqa: F401

MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")
LINE = "document.querySelector('.save-failure')?.textContent.trim() ?? null"


def add_to_the_question(app, text):
    click(app, MESSAGE_FIELD)
    keys(app, "End")
    type_text(app, text)


def test_an_edit_into_a_read_only_folder_shows_the_error_until_a_save_goes_through(start_app, config_home):
    store_settings(config_home, {"message": "Before"})
    folder = config_home / "Zelo-Vay"
    app = start_app()
    wait_until(lambda: app.text(".center h1") == "Before", message="the stored question")
    open_settings(app)
    assert app.eval(f"return {LINE}") is None

    make_writable = read_only(folder)
    if make_writable is None:
        pytest.skip("cannot make a folder read-only here")
    try:
        before = snapshot(folder)
        add_to_the_question(app, "!")
        line = wait_until(lambda: app.eval(f"return {LINE}"), message="the line")
        assert re.fullmatch(r"Settings cannot be saved: [A-Z][\w -]+ \(os error (13|30)\)", line), line
        assert app.eval("return document.querySelectorAll('.save-failure').length") == 1
        assert snapshot(folder) == before

        # The main page stays as it is; the settings page still says so when shown again.
        click(app, query(".back-btn"))
        wait_until(lambda: app.text(".center h1") == "Before!", message="the edited question")
        assert app.eval(f"return {LINE}") is None
        open_settings(app)
        assert app.eval(f"return {LINE}") == line
        assert snapshot(folder) == before
    finally:
        make_writable()

    add_to_the_question(app, "?")
    wait_until(lambda: settings(app) == {"message": "Before!?"}, message="the next edit in the file")
    wait_until(lambda: app.eval(f"return {LINE}") is None, message="the line to go")
    assert app.host_stderr() == ""


def immutable(folder):
    """Makes `folder` refuse new entries, root's too; returns the undo, or None when it cannot."""
    if AS_ROOT and subprocess.run(["chattr", "+i", str(folder)], capture_output=True).returncode == 0:
        return lambda: subprocess.run(["chattr", "-i", str(folder)], check=True)
    return read_only(folder)


@pytest.mark.tray
@pytest.mark.parametrize("after_the_fix", ["quit at once", "wait, then quit"])
def test_edits_made_while_saving_failed_reach_the_file_once_it_can_be_written(start_app, config_home, watchers,
                                                                             after_the_fix):
    store_settings(config_home, {"message": "Before"})
    folder = config_home / "Zelo-Vay"
    watcher = watchers(host=True)
    app = start_app(notification_area=False)
    wait_until(lambda: watcher.shows(app), message="the tray item")
    app.wait_for_page()
    app.wait_for_window()
    open_settings(app)

    make_writable = immutable(folder)
    if make_writable is None:
        pytest.skip("cannot make a folder unwritable here")
    try:
        before = snapshot(folder)
        add_to_the_question(app, "!")
        # The line moves the page down as it comes: the next clicks wait for it.
        wait_until(lambda: app.eval(f"return {LINE}"), message="the line")
        choose_color_mode(app, "Light Mode")
        click(app, query(".behavior input[type='checkbox']"))
        wait_until(lambda: app.eval("return document.querySelector('.behavior input').checked") is False,
                   message="the switch off")
        assert app.eval(f"return {LINE}")
        assert snapshot(folder) == before
    finally:
        make_writable()

    edits = {"message": "Before!", "color-mode": "light", "wait-while-busy": False}
    if after_the_fix == "wait, then quit":
        wait_until(lambda: settings(app) == edits, timeout=15, message="the edits in the file, unedited since")
        wait_until(lambda: app.eval(f"return {LINE}") is None, message="the line to go")
    Item(app).click("Quit")
    assert app.wait_exit(timeout=30) == 0
    assert settings(app) == edits
    assert app.host_stderr() == ""
