"""The Windows program under Wine on a virtual X display: the desktop and the program.

ZELO_WINDOWS_BUILD_DIR names the Windows build and WINEPREFIX its Wine prefix (CTest sets both).
"""

import contextlib
import os
import pathlib
import subprocess
import time

BUILD = pathlib.Path(os.environ["ZELO_WINDOWS_BUILD_DIR"])
PREFIX = pathlib.Path(os.environ["WINEPREFIX"])
TITLE = "Zelo Vay"


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def press_until(desktop, window, keys, done, what, timeout=120):
    """Presses `keys` in `window` until `done()`: on a busy machine the window may not have the
    keyboard yet when the keys come, and a person would press them again. Each press waits for
    the window to be the active one, so that no other window gets the keys."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if done():
            return
        desktop.run("xdotool", "windowactivate", window)
        try:
            wait_for(lambda: desktop.active_window() == int(window), 5, "the window to be active")
        except AssertionError:
            continue
        desktop.run("xdotool", "key", keys)
        try:
            wait_for(done, 5, what)
            return
        except AssertionError:
            continue
    raise AssertionError(f"timed out waiting for {what}")


def kill_if_running(process):
    if process.poll() is None:
        process.kill()
        process.wait()


@contextlib.contextmanager
def killed_at_the_end(process):
    """Runs the block with `process`, which is killed after it if it is still running."""
    try:
        yield process
    finally:
        kill_if_running(process)


def start_tracing_message_boxes(desktop, trace, *command):
    """Starts `command` under Wine with its message boxes traced into the file `trace` (Wine's
    debug channel "msgbox", which shortens long texts)."""
    env = dict(desktop.env, WINEDEBUG="-all,+msgbox")
    with open(trace, "w") as log:
        return subprocess.Popen(["nice", "-n", "19", "wine", *command], env=env, stdout=log, stderr=log)


def the_one_message_box(desktop, trace):
    """The program's message box, once its text is in the trace; there must be only one."""
    boxes = wait_for(lambda: desktop.windows_named(TITLE), 120, "the message box")
    assert len(boxes) == 1
    wait_for(lambda: "MSGBOX_OnInit" in trace.read_text(errors="replace"), 60, "the box's text")
    return boxes[0]


def close_box_expecting_status_1(desktop, box, process):
    """Presses Return in the message box until `process` ends, which must be with status 1."""
    press_until(desktop, box, "Return", lambda: process.poll() is not None,
                "the program to end once its message box was closed")
    assert process.returncode == 1


def program_folders():
    """The program's folders in every Wine user's roaming and local application-data folders."""
    users = PREFIX / "drive_c" / "users"
    return [p for kind in ("Roaming", "Local") for p in users.glob(f"*/AppData/{kind}/Zelo-Vay")]


class Desktop:
    """Xvfb on a free display, with openbox and the XEmbed tray host trayer at the bottom right."""

    def __init__(self, screen="1280x1024"):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{screen}x24", "-noreset", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            self.display = ":" + pipe.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.others = [subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)]
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root").stdout, 30, "openbox")
        self.others.append(subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100",
             "--height", "32"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: self.tray_panel(), 30, "trayer")

    def run(self, *command, check=False):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, check=check, timeout=30)

    def active_window(self):
        out = self.run("xprop", "-root", "_NET_ACTIVE_WINDOW").stdout
        return int(out.split()[-1], 16) if "window id" in out else 0

    def windows_named(self, title):
        return self.run("xdotool", "search", "--name", f"^{title}$").stdout.split()

    def tree(self):
        return self.run("xwininfo", "-root", "-tree").stdout

    def tray_panel(self):
        return [line for line in self.tree().splitlines() if '("panel" "trayer")' in line]

    def docked_icons(self):
        """Windows of Wine's that the tray host has embedded."""
        lines = self.tree().splitlines()
        for i, line in enumerate(lines):
            if '("panel" "trayer")' in line:
                depth = len(line) - len(line.lstrip())
                inside = []
                for below in lines[i + 1:]:
                    if below.strip() and len(below) - len(below.lstrip()) <= depth:
                        break
                    if '("explorer.exe" "explorer.exe")' in below:
                        inside.append(below.split()[0])
                return inside
        return []

    def geometry(self, window):
        info = self.run("xwininfo", "-id", window).stdout
        value = {}
        for key, label in (("x", "Absolute upper-left X:"), ("y", "Absolute upper-left Y:"),
                           ("width", "Width:"), ("height", "Height:")):
            value[key] = int(next(line.split(":")[1] for line in info.splitlines() if line.strip().startswith(label)))
        value["mapped"] = "IsViewable" in info
        return value

    def run_program_once(self, log, timeout=120):
        """Runs another copy of the stand-in to its end; its exit status."""
        with open(log, "w") as output:
            return subprocess.run(["wine", str(BUILD / "zelo-vay-stand-in.exe")], env=self.env, stdout=output,
                                  stderr=output, timeout=timeout).returncode

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        for process in reversed(self.others + [self.xvfb]):
            process.terminate()
            process.wait()


class Program:
    """zelo-vay-stand-in.exe: the program as built, with a plain area in the web view's place."""

    def __init__(self, desktop, log):
        self.desktop = desktop
        self.log = open(log, "w")
        self.process = subprocess.Popen(["nice", "-n", "19", "wine", str(BUILD / "zelo-vay-stand-in.exe")],
                                        env=desktop.env, stdout=self.log, stderr=self.log)
        self.window = wait_for(lambda: self.mapped_window(), 120, "the main window")

    def mapped_window(self):
        for window in self.desktop.windows_named(TITLE):
            if self.desktop.geometry(window)["mapped"]:
                return window
        return None

    def stop(self):
        kill_if_running(self.process)
        self.log.close()
