"""GNOME's own Do Not Disturb switch, read from the desktop's settings (dconf, with the installed
GSettings schema) as GNOME keeps it: the reminder waits while it is on, with the tray icon asking
for attention, and comes forward when it goes off. The desktop portals do not pass this setting
on, so no portal runs here."""

import os
import subprocess
import time

import pytest

from conftest import expire_into_waiting, wait_until
from tray_helpers import tray_item

pytestmark = pytest.mark.tray

DCONF_SERVICE = "/usr/libexec/dconf-service"


class GnomeSettings:
    """dconf's writer on the test's bus, over a settings database in the test's config folder:
    `gsettings set` here changes what the program reads."""

    def __init__(self, bus, config_home, runtime_dir):
        runtime_dir.mkdir(mode=0o700)
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address, XDG_CONFIG_HOME=str(config_home),
                        XDG_RUNTIME_DIR=str(runtime_dir), GSETTINGS_BACKEND="dconf")
        self.service = subprocess.Popen([DCONF_SERVICE], env=self.env, stderr=subprocess.DEVNULL)
        wait_until(lambda: bus.connection.name_has_owner("ca.desrt.dconf"), message="dconf's writer")

    def app_env(self):
        return {name: self.env[name] for name in ("XDG_RUNTIME_DIR", "GSETTINGS_BACKEND")}

    def show_banners(self, on):
        subprocess.run(["gsettings", "set", "org.gnome.desktop.notifications", "show-banners",
                        "true" if on else "false"], env=self.env, check=True)
        shown = subprocess.run(["gsettings", "get", "org.gnome.desktop.notifications", "show-banners"],
                               env=self.env, capture_output=True, text=True, check=True).stdout.strip()
        assert shown == ("true" if on else "false")

    def stop(self):
        self.service.terminate()
        self.service.wait(timeout=10)


@pytest.fixture
def gnome_settings(session_bus, config_home, tmp_path):
    if not os.path.exists(DCONF_SERVICE):
        pytest.skip("dconf is not installed")
    settings = GnomeSettings(session_bus, config_home, tmp_path / "runtime")
    yield settings
    settings.stop()


def waits_with_attention(app, item):
    wait_until(lambda: item.prop("Status") == "NeedsAttention", message="the reminder to wait")
    time.sleep(1)
    assert not app.is_viewable()
    assert item.prop("Status") == "NeedsAttention"


def comes_forward(app, within=10):
    """Seconds until the window is shown and active; fails after `within` seconds."""
    start = time.monotonic()
    wait_until(app.in_front, timeout=within, interval=0.02, message="the window to come forward")
    return time.monotonic() - start


def test_gnome_do_not_disturb_holds_the_reminder_until_banners_are_shown_again(start_app, gnome_settings):
    # On before the program starts: read at start.
    gnome_settings.show_banners(False)
    app = start_app(env=gnome_settings.app_env())
    app.wait_for_page()
    item = tray_item(app)
    app.hide_from_page()
    expire_into_waiting(app, lambda: item.prop("Status") == "NeedsAttention")
    waits_with_attention(app, item)

    gnome_settings.show_banners(True)
    print(f"came forward {comes_forward(app):.2f} s after Do Not Disturb ended")
    assert item.prop("Status") == "Active"

    # Turned on while the program runs: followed.
    app.hide_from_page()
    gnome_settings.show_banners(False)
    expire_into_waiting(app, lambda: item.prop("Status") == "NeedsAttention")
    waits_with_attention(app, item)
    gnome_settings.show_banners(True)
    comes_forward(app)
    assert item.prop("Status") == "Active"

