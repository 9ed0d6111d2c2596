"""Start at login from the settings page: an autostart entry in the test's config folder, or, for
a program in a sandbox, the desktop's Background portal where one answers."""

import json
import os
import queue
import subprocess
import threading
from pathlib import Path

import pytest

from conftest import BUILD, wait_until
from real_desktop_portal import RealDesktopPortal
from settings_helpers import click, open_settings, query, settings

PROGRAM = str((BUILD / "zelo-vay-probe").resolve())
# What Snap sets for the programs it starts: the program then counts itself in a sandbox.
IN_SNAP = {"SNAP": "/snap/zelo-vay/1"}

# The Behavior section has more than one switch: this one by its label.
SWITCH = ("[...document.querySelectorAll('.behavior label')]"
          ".find((l) => l.textContent.trim() === 'Start Zelo Vay when I log in')?.querySelector('input')")


def entry(app):
    return app.config_home / "autostart" / "zelo-vay.desktop"


def switch_state(app):
    """(checked, usable) of the switch; None before the page has drawn it."""
    return app.eval(f"const box = {SWITCH}; return box && [box.checked, !box.disabled]")


def wait_for_switch(app, checked):
    wait_until(lambda: switch_state(app) == [checked, True], message=f"the switch to show {checked}")


def wait_for_record(app, expected):
    """The page saves what it recorded after the switch has moved."""
    wait_until(lambda: settings(app) == expected, message=f"the settings file to hold {expected}")


def start_on_settings(start_app, **options):
    """The program, started with `options` and showing its settings page."""
    app = start_app(**options)
    app.wait_for_page()
    open_settings(app)
    return app


def reopen_settings(app):
    click(app, query(".back-btn"))
    wait_until(lambda: app.eval("return location.pathname") == "/", message="the main page")
    open_settings(app)


def entry_keys(path):
    lines = path.read_text().splitlines()
    assert lines[0] == "[Desktop Entry]"
    return dict(line.split("=", 1) for line in lines[1:])


def test_the_switch_writes_an_entry_that_starts_this_program_and_deletes_it_again(start_app):
    app = start_on_settings(start_app)
    wait_for_switch(app, False)
    assert app.eval(f"return {SWITCH}.closest('label').textContent.trim()") == "Start Zelo Vay when I log in"

    click(app, SWITCH)
    wait_for_switch(app, True)
    assert entry_keys(entry(app)) == {"Type": "Application", "Name": "Zelo Vay", "Exec": PROGRAM,
                                      "X-Zelo-Vay-Managed": "true"}
    validated = subprocess.run(["desktop-file-validate", str(entry(app))], capture_output=True, text=True)
    assert (validated.returncode, validated.stdout + validated.stderr) == (0, "")
    wait_for_record(app, {"start-at-login": True})

    # Deleted by hand: the page shows what is in effect, not what it recorded.
    entry(app).unlink()
    reopen_settings(app)
    wait_for_switch(app, False)
    click(app, SWITCH)
    wait_for_switch(app, True)
    app.stop()

    again = start_on_settings(start_app)
    wait_for_switch(again, True)
    click(again, SWITCH)
    wait_for_switch(again, False)
    assert not entry(again).exists()
    assert os.listdir(entry(again).parent) == []
    wait_for_record(again, {"start-at-login": False})
    assert again.host_stderr() == ""


class FakeBackgroundPortal:
    def __init__(self, bus, mode):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(Path(__file__).with_name("fake_background_portal.py")), mode],
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address), stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=lambda: [self.lines.put(line) for line in self.process.stdout], daemon=True).start()
        assert self.lines.get(timeout=10) == "ready\n"

    def next_request(self):
        return json.loads(self.lines.get(timeout=10))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


@pytest.fixture
def background_portal(session_bus):
    started = []

    def start(mode):
        started.append(FakeBackgroundPortal(session_bus, mode))
        return started[-1]

    yield start
    for portal in started:
        portal.stop()


def test_in_a_sandbox_a_portal_that_sets_it_up_is_asked_instead_and_no_entry_is_written(start_app,
                                                                                        background_portal):
    portal = background_portal("grant")
    app = start_on_settings(start_app, env=IN_SNAP)
    wait_for_switch(app, False)

    click(app, SWITCH)
    assert portal.next_request() == {"autostart": True, "commandline": [PROGRAM],
                                     "reason": "Start Zelo Vay when you log in", "parent_window": ""}
    wait_for_switch(app, True)
    assert not entry(app).parent.exists()
    wait_for_record(app, {"start-at-login": True})
    app.stop()

    # The portal tells nobody what it was asked: after a restart the page's own record stands in.
    again = start_on_settings(start_app, env=IN_SNAP)
    wait_for_switch(again, True)
    click(again, SWITCH)
    assert portal.next_request()["autostart"] is False
    wait_for_switch(again, False)
    wait_for_record(again, {"start-at-login": False})
    assert not entry(again).parent.exists()


def test_in_a_sandbox_a_portal_that_cannot_set_it_up_leaves_it_to_the_entry(start_app, background_portal):
    portal = background_portal("cannot")
    app = start_on_settings(start_app, env=IN_SNAP)
    wait_for_switch(app, False)
    click(app, SWITCH)
    assert portal.next_request()["autostart"] is True
    wait_for_switch(app, True)
    assert entry_keys(entry(app))["Exec"] == PROGRAM


@pytest.fixture
def real_portal(desktop, session_bus, config_home):
    portal = RealDesktopPortal(desktop, session_bus, config_home)
    yield portal
    portal.stop()


def test_with_the_desktops_real_portal_the_program_writes_its_own_entry(start_app, real_portal, config_home):
    app = start_on_settings(start_app)
    wait_for_switch(app, False)
    click(app, SWITCH)
    wait_for_switch(app, True)
    autostart = config_home / "autostart"
    assert os.listdir(autostart) == ["zelo-vay.desktop"]
    assert entry_keys(entry(app)) == {"Type": "Application", "Name": "Zelo Vay", "Exec": PROGRAM,
                                      "X-Zelo-Vay-Managed": "true"}
    reopen_settings(app)
    wait_for_switch(app, True)
    click(app, SWITCH)
    wait_for_switch(app, False)
    assert os.listdir(autostart) == []
    assert app.host_stderr() == ""


def test_the_nameless_entry_the_real_portal_wrote_earlier_is_replaced(start_app, real_portal, config_home):
    autostart = config_home / "autostart"
    # What earlier versions had the portal write: an entry named after no program.
    real_portal.request_autostart([PROGRAM])
    nameless = autostart / ".desktop"
    wait_until(nameless.exists, message="the portal's entry")
    assert entry_keys(nameless) == {"Type": "Application", "Name": "", "Exec": PROGRAM, "X-Flatpak": ""}

    app = start_on_settings(start_app)
    wait_for_switch(app, True)
    assert os.listdir(autostart) == ["zelo-vay.desktop"]
    assert entry_keys(entry(app))["Exec"] == PROGRAM
    click(app, SWITCH)
    wait_for_switch(app, False)
    assert os.listdir(autostart) == []


def test_the_persons_own_entry_is_only_turned_off_and_a_folder_in_the_way_is_named(start_app, config_home):
    own = "[Desktop Entry]\nType=Application\nName=Zelo Vay\nExec=sh -c \"sleep 20; exec zelo-vay\"\n"
    (config_home / "autostart").mkdir()
    (config_home / "autostart" / "zelo-vay.desktop").write_text(own)
    app = start_on_settings(start_app)
    wait_for_switch(app, True)
    click(app, SWITCH)
    wait_for_switch(app, False)
    assert entry(app).read_text() == own.replace("[Desktop Entry]\n", "[Desktop Entry]\nHidden=true\n")

    # A link to a folder that has gone, in the autostart folder's place.
    (config_home / "autostart" / "zelo-vay.desktop").unlink()
    (config_home / "autostart").rmdir()
    (config_home / "autostart").symlink_to(config_home / "gone")
    reopen_settings(app)
    wait_for_switch(app, False)
    click(app, SWITCH)
    wait_for_switch(app, False)
    folder = config_home / "autostart"
    assert app.eval("return document.querySelector('.behavior .failure')?.textContent") == (
        f"Start at login cannot be changed: cannot make the folder {folder}: {folder} is a symbolic link to "
        f"{config_home / 'gone'}, which does not exist")
