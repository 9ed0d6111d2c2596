"""A settings file that cannot be written: the settings page says so at its top until a save
goes through again, and nothing on disk is touched meanwhile."""

import re

import pytest

from conftest import store_settings, wait_until
from settings_helpers import click, keys, open_settings, query, settings, type_text
from test_faults import read_only, snapshot

MESSAGE_FIELD = query(".settings-section:last-of-type .txtInput")
LINE = "document.querySelector('.save-failure')?.textContent.trim() ?? null"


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
        click(app, MESSAGE_FIELD)
        keys(app, "End")
        type_text(app, "!")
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

    click(app, MESSAGE_FIELD)
    keys(app, "End")
    type_text(app, "?")
    wait_until(lambda: settings(app) == {"message": "Before!?"}, message="the next edit in the file")
    wait_until(lambda: app.eval(f"return {LINE}") is None, message="the line to go")
    assert app.host_stderr() == ""
