"""The reminder under sway, headless, with the program on its XWayland. sway gives every new
window the focus when it maps, whatever the window asks for, unless its own `no_focus` rule says
otherwise; and its XWayland has no screen-saver extension, so no idle time tells a typing person
from one who has paused. The reminder then comes forward at once, as the README says."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from conftest import Desktop, wait_until
from typing_helpers import LETTERS, TypingTarget, expire_from_the_page, type_across

# Its tests share one throwaway user for sway (a fixture of the module): one worker runs them all.
pytestmark = [pytest.mark.skipif(shutil.which("sway") is None or shutil.which("Xwayland") is None,
                                 reason="sway with XWayland is not installed"),
              pytest.mark.xdist_group("sway")]

# The rule the README gives sway users who type while the reminder may come.
NO_FOCUS_RULE = 'no_focus [class="^Zelo-vay"]'

# Run as the X server's owner: lets the clients of `user` (here root, who runs the tests) in, as
# `xhost +si:localuser:<user>` would. XWayland admits only its owner's clients by default.
ADMIT_USER = """
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
class Interpreted(ctypes.Structure):
    _fields_ = [("typelength", ctypes.c_int), ("valuelength", ctypes.c_int),
                ("type", ctypes.c_char_p), ("value", ctypes.c_char_p)]
class Host(ctypes.Structure):
    _fields_ = [("family", ctypes.c_int), ("length", ctypes.c_int), ("address", ctypes.c_void_p)]
x.XOpenDisplay.restype = ctypes.c_void_p
x.XAddHost.argtypes = [ctypes.c_void_p, ctypes.POINTER(Host)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
assert display, "no display"
user = sys.argv[1].encode()
entry = Interpreted(9, len(user), b"localuser", user)
FAMILY_SERVER_INTERPRETED = 5
host = Host(FAMILY_SERVER_INTERPRETED, ctypes.sizeof(Interpreted), ctypes.cast(ctypes.pointer(entry), ctypes.c_void_p))
x.XAddHost(display, ctypes.byref(host))
x.XSync(display, 0)
"""


@pytest.fixture(scope="module")
def sway_user():
    """sway refuses to run as root: as root, a throwaway user for it, removed afterwards."""
    if os.geteuid() != 0:
        yield None
        return
    name = f"zelo-sway-{os.getpid()}"
    subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                    "--shell", "/usr/sbin/nologin", name], check=True)
    yield name
    subprocess.run(["userdel", name], check=False)


class SwayDesktop(Desktop):
    """sway on a headless output with XWayland; the tests' X clients run on its X display."""

    def __init__(self, user, extra_config=""):
        self.folder = Path(tempfile.mkdtemp(prefix="zelo-sway-"))
        self.folder.chmod(0o755)
        self.runtime = self.folder / "runtime"
        self.runtime.mkdir(mode=0o700)
        if user:
            pw = pwd.getpwnam(user)
            os.chown(self.runtime, pw.pw_uid, pw.pw_gid)
        display_file = self.runtime / "display"
        config = self.folder / "config"
        config.write_text(f"xwayland enable\noutput HEADLESS-1 resolution 1920x1080\n{extra_config}\n"
                          f"exec sh -c 'echo $DISPLAY > {display_file}'\n")
        config.chmod(0o644)
        as_user = ["runuser", "-u", user, "--"] if user else []
        sway_env = ["env", "-i", "PATH=/usr/bin:/bin", f"HOME={self.runtime}", f"XDG_RUNTIME_DIR={self.runtime}",
                    "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1"]
        self.log = open(self.folder / "sway.log", "w")
        self.sway = subprocess.Popen(as_user + sway_env + ["sway", "-c", str(config)], stdout=self.log,
                                     stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: display_file.exists() and display_file.read_text().strip(), timeout=120,
                       message="sway's XWayland")
        except AssertionError as error:
            self.log.flush()
            said = [line for line in (self.folder / "sway.log").read_text().splitlines() if "xwayland" in line.lower()]
            raise AssertionError(f"{error}; sway said: {said[-5:]}") from None
        self.display = display_file.read_text().strip()
        self.bus = None
        if user:
            subprocess.run(as_user + ["env", f"DISPLAY={self.display}", "/usr/bin/python3", "-c", ADMIT_USER,
                                      pwd.getpwuid(os.geteuid()).pw_name], check=True)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   timeout=30, message="sway's window manager on XWayland")

    @property
    def env(self):
        # Only the X display: the program and the helpers run on XWayland, as on a sway desktop.
        env = super().env
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def view(self, xid):
        """How sway shows the X window `xid` (floating, visible, focused); None if it has no such view."""
        socket = next(self.runtime.glob("sway-ipc.*.sock"))
        tree = json.loads(subprocess.run(["swaymsg", "-s", str(socket), "-t", "get_tree"], capture_output=True,
                                         text=True, check=True).stdout)

        def find(node, floating):
            if node.get("window") == xid:
                return {"floating": floating, "visible": node.get("visible"), "focused": node.get("focused")}
            children = [(c, floating) for c in node.get("nodes", [])] + [(c, True) for c in node.get("floating_nodes", [])]
            for child, child_floating in children:
                found = find(child, child_floating)
                if found:
                    return found
            return None

        return find(tree, False)

    def close(self):
        self.sway.terminate()
        self.sway.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


@pytest.fixture
def start_sway(sway_user):
    started = []

    def start(extra_config=""):
        started.append(SwayDesktop(sway_user, extra_config))
        return started[-1]

    yield start
    for sway in started:
        sway.close()


@pytest.fixture
def desktop(request, start_sway):
    """sway in place of the shared X desktops, with the config lines the test is parametrized with."""
    return start_sway(getattr(request, "param", ""))


@pytest.fixture
def target(desktop):
    t = TypingTarget(desktop)
    yield t
    t.close()


def test_without_an_idle_time_the_reminder_comes_forward_at_once(app, desktop):
    app.hide_from_page()
    start = time.monotonic()
    expire_from_the_page(app)
    wait_until(app.in_front, interval=0.02, message="the reminder to come forward with the keys")
    print(f"came forward in {time.monotonic() - start:.2f} s")


@pytest.mark.parametrize("desktop", [NO_FOCUS_RULE], indirect=True)
def test_with_the_no_focus_rule_steady_typing_across_the_expiry_loses_no_letter(app, desktop, target):
    app.hide_from_page()
    target.activate()
    seen = type_across(app, desktop, target, expire_from_the_page)
    print(f"mapped {seen['mapped'] - seen['typing_started']:.2f} s into the typing; "
          f"received {seen['letters_received']!r}")
    assert seen["letters_received"] == LETTERS
    assert seen["mapped"] is not None, "the reminder never came up"
    up_while_typing = [s for s in seen["samples"] if s[4] and s[0] > seen["mapped"] + 0.1]
    assert up_while_typing, "the reminder came too late: the typing was over"
    # (time, viewable, active, on top, typing): up, and the target keeps the keys. sway keeps no
    # X stacking list; its own tree shows the window floating, so drawn above the tiled target.
    assert all(viewable and not active for _, viewable, active, _, _ in up_while_typing)
    assert desktop.view(app.xid) == {"floating": True, "visible": True, "focused": False}
