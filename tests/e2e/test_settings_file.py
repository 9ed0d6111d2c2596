"""Settings reach the real settings file and come back after a restart."""

import json
import time

from conftest import wait_until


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
    assert [p.name for p in app.config_home.rglob("*")] == ["Zelo-Vay", ".settings.dat"]
