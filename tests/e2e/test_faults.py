"""Faults a person's machine brings: settings files damaged in every way, a folder that cannot be
written, a full disk, the program killed while saving, and a second start while it runs."""

import hashlib
import itertools
import json
import os
import random
import subprocess
import time
from dataclasses import dataclass
from typing import Callable

import dbus
import pytest

from conftest import store_settings, wait_until
from kill_trials import kill_during_saves
from tray_helpers import ITEM, Item, item_name, watchers  # noqa: F401

QUESTION = "Zelo vay on task?"
EDIT = {"path": ".settings.dat", "key": "color-mode", "value": "dark"}
AS_ROOT = os.geteuid() == 0


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True).returncode == 0


# -- damaged and unusable settings ------------------------------------------------------------

@dataclass
class Case:
    name: str
    make: Callable  # (folder) -> a clean-up function or None
    outcome: str  # what an edit does: "kept aside" (replaced, old bytes kept), "refused" (nothing written)
    message: str = QUESTION  # the question the program starts with
    marks: tuple = ()


def write(content):
    def make(folder):
        (folder / ".settings.dat").write_bytes(content)
    return make


def a_directory(folder):
    (folder / ".settings.dat").mkdir()
    (folder / ".settings.dat" / "notes.txt").write_text("mine")


def an_unreadable_file(folder):
    (folder / ".settings.dat").write_text('{"message":"secret"}')
    (folder / ".settings.dat").chmod(0)


def read_only(folder):
    if not AS_ROOT:
        folder.chmod(0o555)
        return lambda: folder.chmod(0o755)
    # Root writes anywhere it has permission bits against it: a read-only mount says no to root too.
    if not (mount("--bind", str(folder), str(folder)) and mount("-o", "remount,bind,ro", str(folder))):
        mount_cleanup(folder)
        return None
    return lambda: mount_cleanup(folder)


def mount_cleanup(folder):
    subprocess.run(["umount", "-l", str(folder)], capture_output=True)


def a_full_disk(folder):
    if not mount("-t", "tmpfs", "-o", "size=64k,nr_inodes=64", "tmpfs", str(folder)):
        return None
    (folder / ".settings.dat").write_text('{"message":"Kept on a full disk"}')
    try:
        with open(folder / "filler", "wb") as filler:
            while True:
                filler.write(b"\0" * 1024)
                filler.flush()
    except OSError:
        pass
    return lambda: mount_cleanup(folder)


CASES = [
    # What the store already refuses to read.
    Case("empty", write(b""), "kept aside"),
    Case("an array", write(b"[]"), "kept aside"),
    Case("a number", write(b"42"), "kept aside"),
    Case("text", write(b"Zelo vay on task?"), "kept aside"),
    Case("text after the object", write(b'{"message":"a"} and more'), "kept aside"),
    Case("cut short", write(b'{"message": "half'), "kept aside"),
    # And more.
    Case("binary garbage", write(random.Random(11).randbytes(4096)), "kept aside"),
    Case("10 MB", write(b'{"message":"' + b"x" * (10 << 20)), "kept aside"),
    Case("deep nesting", write(b'{"message":' + b"[" * 100_000 + b"]" * 100_000 + b"}"), "kept aside"),
    Case("invalid UTF-8", write(b'{"message":"caf\xe9"}'), "kept aside"),
    Case("a byte-order mark", write(b'\xef\xbb\xbf{"message":"With a mark"}'), "kept aside"),
    Case("a NUL byte", write(b'{"message":"a\x00b"}'), "kept aside"),
    # Files and folders the program cannot use.
    Case("a directory in its place", a_directory, "refused"),
    Case("a read-only folder", read_only, "refused"),
    Case("a full disk", a_full_disk, "refused", message="Kept on a full disk", marks=(pytest.mark.root_only,)),
    Case("a file the user may not read", an_unreadable_file, "refused",
         marks=(pytest.mark.skipif(AS_ROOT, reason="root reads every file"),)),
]


def snapshot(folder):
    """Every file and folder below `folder`, with a digest of each file's bytes."""
    found = {}
    for path in sorted(folder.rglob("*")):
        found[str(path.relative_to(folder))] = "folder" if path.is_dir() else hashlib.sha256(
            path.read_bytes()).hexdigest() if os.access(path, os.R_OK) or AS_ROOT else "unreadable"
    return found


@pytest.mark.parametrize("case", [pytest.param(case, id=case.name, marks=case.marks) for case in CASES])
def test_damaged_or_unusable_settings_start_with_defaults_and_are_replaced_only_by_an_edit(start_app, config_home,
                                                                                            case):
    folder = config_home / "Zelo-Vay"
    folder.mkdir()
    clean_up = case.make(folder)
    if clean_up is None and case.make in (read_only, a_full_disk):
        pytest.skip("cannot mount here")
    original = (folder / ".settings.dat").read_bytes() if (folder / ".settings.dat").is_file() and \
        os.access(folder / ".settings.dat", os.R_OK) else None
    before = snapshot(folder)
    try:
        app = start_app()
        wait_until(lambda: app.text(".center h1") == case.message, message="the question")
        wait_until(lambda: app.text(".timer .time"), message="the countdown")
        assert snapshot(folder) == before  # starting reads, never replaces
        assert app.host_stderr() == ""

        # An edit, as the settings page's setter makes it: set the key, then save.
        assert app.call_host("plugin:store|set", EDIT) == {"ok": None}
        saved = app.call_host("plugin:store|save", {"path": ".settings.dat"})
        if case.outcome == "kept aside":
            assert saved == {"ok": None}
            assert (folder / ".settings.dat").read_bytes() == b'{"color-mode":"dark"}'
            assert (folder / ".settings.dat.damaged").read_bytes() == original
            assert app.host_stderr().count("\n") == 1 and ".settings.dat.damaged" in app.host_stderr(), \
                app.host_stderr()
            assert sorted(snapshot(folder)) == [".settings.dat", ".settings.dat.damaged"]
        else:
            assert "error" in saved, saved  # the page is told; it shows nothing
            assert snapshot(folder) == before
            assert app.host_stderr() == ""
        assert app.alive()
        app.stop()
    finally:
        if clean_up:
            clean_up()


# -- killed while saving --------------------------------------------------------------------------

def test_a_kill_during_a_burst_of_saves_never_leaves_a_damaged_settings_file(start_app, config_home):
    rng = random.Random(7)
    for trial in range(1, 4):
        kill_during_saves(start_app, config_home, trial, rng)


# -- one running copy -----------------------------------------------------------------------------

def test_a_second_start_shows_the_running_copy_and_leaves_the_settings_file_alone(start_app, config_home):
    store_settings(config_home, {"message": "Only one of me"})
    first = start_app()
    wait_until(lambda: first.text(".center h1") == "Only one of me", message="the stored question")
    first.hide_from_page()
    file = first.settings_file()
    before = (file.read_bytes(), file.stat().st_mtime_ns)

    second = start_app(binary="zelo-vay")  # as the person starts it
    assert second.wait_exit() == 0
    wait_until(first.in_front, message="the running copy's window in front")
    assert second.stderr() == ""
    time.sleep(0.5)
    assert (file.read_bytes(), file.stat().st_mtime_ns) == before
    assert first.alive() and first.host_stderr() == ""


@pytest.mark.tray
def test_two_copies_started_at_the_same_moment_leave_one_running(start_app, config_home, watchers):
    watcher = watchers(host=True)
    store_settings(config_home, {"message": "Started twice"})
    file = config_home / "Zelo-Vay" / ".settings.dat"
    before = (file.read_bytes(), file.stat().st_mtime_ns)
    for _ in range(3):
        pair = [start_app(notification_area=False), start_app(notification_area=False)]
        wait_until(lambda: not all(app.alive() for app in pair), timeout=20, message="one copy to end")
        [ended] = [app for app in pair if not app.alive()]
        [running] = [app for app in pair if app.alive()]
        assert ended.wait_exit() == 0 and ended.stderr() == ""
        wait_until(lambda: running.text(".center h1") == "Started twice", message="the running copy's question")
        wait_until(running.in_front, message="the running copy's window in front")
        assert watcher.items() == [f"{item_name(running)}/StatusNotifierItem"]
        time.sleep(0.3)
        assert running.alive()
        running.stop()
        wait_until(lambda: watcher.items() == [], message="the icon to go")
    assert (file.read_bytes(), file.stat().st_mtime_ns) == before


NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}


# (the running copy on the session bus, the second start on it, what the second start says)
WITHOUT_A_SHARED_BUS = {
    "neither on a bus": (False, False, "but this copy has no session bus to ask it to show its window"),
    "only the running copy on the bus": (True, False, "but this copy has no session bus to ask it to show its window"),
    "only the second start on the bus": (False, True,
                                         "but not on this session bus, so this copy cannot ask it to show its window"),
}


@pytest.mark.parametrize("row", WITHOUT_A_SHARED_BUS)
def test_a_second_start_that_cannot_reach_the_running_copy_says_why_and_ends(start_app, config_home, row):
    first_on_bus, second_on_bus, reason = WITHOUT_A_SHARED_BUS[row]
    store_settings(config_home, {"message": "Only one of me"})
    first = start_app(env=None if first_on_bus else NO_BUS)
    windows = wait_until(first.windows_on_screen, message="the running copy's window")
    file = first.settings_file()
    before = (file.read_bytes(), file.stat().st_mtime_ns)

    second = start_app(binary="zelo-vay", env=None if second_on_bus else NO_BUS)
    assert second.wait_exit(timeout=30) == 0
    lock = config_home.parent / "home" / ".runtime" / "Zelo-Vay.lock"
    assert f"Zelo Vay already runs for this user (it holds {lock}), {reason}.\n" in second.stderr()
    assert first.alive() and first.windows_on_screen() == windows
    assert (file.read_bytes(), file.stat().st_mtime_ns) == before


# -- the window destroyed by another client while it is being shown ------------------------------

FLOOD_SECONDS = 60
FLOOD_DESTRUCTIONS = 10  # the least number of windows destroyed while being shown; the flood lasts until then


@pytest.mark.tray
def test_the_window_destroyed_again_and_again_while_it_is_being_shown_leaves_page_and_tray_answering(app, desktop):
    item = Item(app)
    app.eval("window.__flood = setInterval(() => window.__ZELO__.invoke('show_window').catch(() => {}), 20);"
             "return null")
    end = time.monotonic() + FLOOD_SECONDS
    destroyed = 0
    for round_ in itertools.count():
        if time.monotonic() >= end and destroyed >= FLOOD_DESTRUCTIONS:
            break
        assert time.monotonic() < end + 5 * FLOOD_SECONDS, f"the window came back to be destroyed {destroyed} times"
        for xid in desktop.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).split():
            desktop.x("xdotool", "windowclose", xid)
            destroyed += 1
        if round_ % 20 == 7:
            desktop.x("xdotool", "key", "alt+F4")
        elif round_ % 20 == 17:
            try:
                item.object.Activate(0, 0, dbus_interface=ITEM, timeout=2)
            except dbus.DBusException:
                pass  # a program that hangs is caught below

    assert app.eval("clearInterval(window.__flood); return 'answered'", timeout=10) == "answered"
    app.refresh_xid()
    if app.is_viewable():
        app.hide_from_page()
    item.object.Activate(0, 0, dbus_interface=ITEM, timeout=10)
    wait_until(app.in_front, message="the tray's click to bring the window forward")
    assert app.alive()
