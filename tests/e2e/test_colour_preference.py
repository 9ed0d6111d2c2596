"""The desktop's light or dark preference reaches the page's "prefers-color-scheme" through the
Settings portal on the session bus."""

import os
import subprocess
from pathlib import Path

import pytest

from conftest import wait_until

DARK_QUERY = "return matchMedia('(prefers-color-scheme: dark)').matches"
COLOR_MODE = "return document.documentElement.getAttribute('color-mode')"


class FakePortal:
    def __init__(self, bus, scheme, read_only=False, delay=0):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(Path(__file__).with_name("fake_settings_portal.py")), str(scheme),
             "--delay", str(delay)] + (["--read-only"] if read_only else []),
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address), stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True)
        wait_until(lambda: bus.connection.name_has_owner("org.freedesktop.portal.Desktop"), message="the portal")

    def switch(self, scheme):
        self.process.stdin.write(f"{scheme}\n")
        self.process.stdin.flush()
        assert self.process.stdout.readline() == "set\n"

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


@pytest.fixture
def portal(session_bus):
    started = []

    def start(scheme, read_only=False, delay=0):
        started.append(FakePortal(session_bus, scheme, read_only, delay))
        return started[-1]

    yield start
    for p in started:
        p.stop()


@pytest.mark.parametrize("read_only", [False, True], ids=["ReadOne", "Read"])
def test_the_page_follows_the_desktop_switching_between_dark_and_light(start_app, portal, read_only):
    desk = portal(1, read_only)
    app = start_app()
    app.wait_for_page()
    assert app.eval(DARK_QUERY) is True
    assert app.call_host("plugin:window|theme", {"label": "main"}) == {"ok": "dark"}
    for scheme, dark in [(2, False), (1, True), (2, False)]:
        desk.switch(scheme)
        wait_until(lambda: app.eval(DARK_QUERY) is dark, message=f"prefers-color-scheme to follow {scheme}")
        # The page's own listener hears of it: with no colour mode stored, the page follows.
        wait_until(lambda: app.eval(COLOR_MODE) == ("dark" if dark else "light"), message="the page's colours")
    assert app.call_host("plugin:window|theme", {"label": "main"}) == {"ok": "light"}


def test_no_preference_and_no_portal_leave_gtks_own_choice(start_app, portal):
    app = start_app()
    app.wait_for_page()
    assert app.eval(DARK_QUERY) is False
    app.stop()
    desk = portal(0)
    app = start_app()
    app.wait_for_page()
    assert app.eval(DARK_QUERY) is False
    desk.switch(1)
    wait_until(lambda: app.eval(DARK_QUERY) is True, message="dark")
    desk.switch(0)
    wait_until(lambda: app.eval(DARK_QUERY) is False, message="GTK's own choice again")


@pytest.mark.parametrize("late", ["started after the program", "answering after 2.5 s"])
def test_a_portal_that_comes_late_still_brings_the_dark_preference(start_app, portal, late):
    if late == "started after the program":
        app = start_app()
        app.wait_for_page()
        assert app.eval(DARK_QUERY) is False
        portal(1)
    else:
        portal(1, delay=2.5)
        app = start_app()
        app.wait_for_page()
    wait_until(lambda: app.eval(DARK_QUERY) is True, timeout=15, message="the page to turn dark")
    assert app.call_host("plugin:window|theme", {"label": "main"}) == {"ok": "dark"}
