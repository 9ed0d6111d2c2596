"""Settings reach the real settings file and come back after a restart."""

import json
import time

from conftest import wait_until
from settings_helpers import choose_color_mode, click, keys, query, settings, type_text
from settings_helpers import open_settings as open_page_settings

WAIT_SWITCH = query(".behavior input[type='checkbox']")

MESSAGE_FIELD = "document.querySelector('.settings-section:last-of-type .txtInput')"


def open_settings(app):
    app.eval("document.querySelector('a[href=\"settings\"]').click(); return null")
    wait_until(lambda: app.eval(f"return !!{MESSAGE_FIELD}"), message="the settings page")


def test_typed_message_is_saved_and_shown_after_a_restart(start_app, desktop):
    app = start_app()
    app.wait_for_page()
    open_settings(app)
    assert not app.settings_file().exists()  # showing pages writes nothing

    app.eval(f"{MESSAGE_FIELD}.select(); return null")
    wait_until(app.is_active, message="the window to be active")
    desktop.x("xdotool", "type", "--delay", "30", "Still on it?")
    wait_until(lambda: app.settings_file().exists() and
               json.loads(app.settings_file().read_text()).get("message") == "Still on it?",
               message="the message in the settings file")
    assert app.settings_file().read_text() == '{"message":"Still on it?"}'
    app.stop()

    again = start_app()
    again.wait_for_page()
    wait_until(lambda: again.eval("return document.querySelector('h1').textContent") == "Still on it?",
               message="the stored message on the main page")


def test_a_damaged_settings_file_leaves_defaults_and_is_kept_aside_at_the_next_save(start_app, config_home):
    folder = config_home / "Zelo-Vay"
    folder.mkdir()
    (folder / ".settings.dat").write_text('{"message": "half')
    app = start_app()
    assert app.wait_for_page() == "Zelo vay on task?"
    time.sleep(0.3)
    assert (folder / ".settings.dat").read_text() == '{"message": "half'
    assert app.host_stderr() == ""

    assert app.eval("""
        await window.__ZELO__.invoke('plugin:store|set', {path: '.settings.dat', key: 'message', value: 'new'});
        return await window.__ZELO__.invoke('plugin:store|save', {path: '.settings.dat'});""") is None
    assert (folder / ".settings.dat").read_text() == '{"message":"new"}'
    assert (folder / ".settings.dat.damaged").read_text() == '{"message": "half'
    assert app.host_stderr() == (f'the file of store ".settings.dat" could not be parsed and is replaced; its old '
                            f'content is kept in "{folder}/.settings.dat.damaged"\n')


def test_a_file_unreadable_at_start_and_readable_at_a_later_edit_shows_its_values(start_app, config_home):
    folder = config_home / "Zelo-Vay"
    folder.mkdir()
    file = folder / ".settings.dat"
    file.symlink_to(".settings.dat")  # a link to itself: unreadable, even for root
    app = start_app()
    assert app.wait_for_page() == "Zelo vay on task?"
    app.wait_for_window()
    open_page_settings(app)
    assert app.eval(f"return {MESSAGE_FIELD}.value") == "Zelo vay on task?"

    # Fixed while the program runs; the next edit, of another setting, reads the file.
    file.unlink()
    file.write_text('{"message":"From the file","wait-while-busy":true}')
    click(app, WAIT_SWITCH)
    wait_until(lambda: settings(app) == {"message": "From the file", "wait-while-busy": False},
               message="the edit saved beside the file's message")
    wait_until(lambda: app.eval(f"return {MESSAGE_FIELD}.value") == "From the file",
               message="the file's message in the field")

    # An edit of the message now edits the file's message.
    click(app, MESSAGE_FIELD)
    keys(app, "End")
    type_text(app, "!")
    wait_until(lambda: settings(app).get("message") == "From the file!", message="the edited message in the file")
    assert settings(app) == {"message": "From the file!", "wait-while-busy": False}
    click(app, query(".back-btn"))
    wait_until(lambda: app.text(".center h1") == "From the file!", message="the question on the main page")
    assert app.host_stderr() == ""


def test_store_refuses_paths_outside_the_data_folder(app, config_home):
    answer = app.call_host("plugin:store|save", {"path": "../escaped.dat"})
    assert "invalid store path" in answer["error"]
    assert not (config_home / "escaped.dat").exists()


def test_nothing_is_written_outside_the_settings_folder(start_app, tmp_path):
    homes = {name: tmp_path / name for name in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")}
    for folder in homes.values():
        folder.mkdir()
    app = start_app(env={name: str(folder) for name, folder in homes.items()})
    app.wait_for_page()
    app.open_settings()
    assert app.call_host("plugin:store|set", {"path": ".settings.dat", "key": "message", "value": "kept"}) \
        == {"ok": None}
    assert app.call_host("plugin:store|save", {"path": ".settings.dat"}) == {"ok": None}
    time.sleep(1)
    assert [str(p) for folder in homes.values() for p in folder.rglob("*")] == []
    # GTK's IBus input-method module, loaded into every GTK program where IBus is installed, keeps
    # its own folder for the address of the input-method bus: the desktop's, not the program's.
    written = [p.relative_to(app.config_home).parts for p in app.config_home.rglob("*")]
    assert [parts for parts in written if parts[0] != "ibus"] == [("Zelo-Vay",), ("Zelo-Vay", ".settings.dat")]


def test_a_relative_config_folder_is_ignored_for_the_one_in_the_home_folder(start_app, test_home, tmp_path):
    started_in = tmp_path / "started-in"
    started_in.mkdir()
    app = start_app(env={"XDG_CONFIG_HOME": "relative-config"}, cwd=started_in)
    app.wait_for_page()
    open_page_settings(app)
    choose_color_mode(app, "Light Mode")
    in_home = test_home / ".config" / "Zelo-Vay" / ".settings.dat"
    wait_until(lambda: in_home.exists() and json.loads(in_home.read_text()) == {"color-mode": "light"},
               message="the edit in ~/.config")
    # (GTK's IBus module, where IBus is installed, takes the relative folder as it is for its own.)
    assert [p for p in started_in.rglob("*") if "Zelo-Vay" in p.parts] == []
