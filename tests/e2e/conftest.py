"""Shared harness for end-to-end tests: the real program on a virtual X display with a window
manager, each test with its own private D-Bus session and its own settings folder.

The test-only build zelo-vay-probe answers `Eval` on the session bus: it runs a script in the
page (as the body of an async function) and returns the JSON of its result."""

import ctypes
import json
import os
import signal
import subprocess
import tempfile
import time
from pathlib import Path

import dbus
import pytest

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ZELO_BUILD_DIR", REPO / "build"))
PROBE_INTERFACE = "org.zelovay.PageProbe"
QUIET_AFTER_WAKE = 1.0  # seconds in which keys do not answer a window that has just come forward


def wait_until(condition, timeout=10.0, interval=0.05, message="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {message}")
        time.sleep(interval)


def pressed_in_quiet_moment(press):
    """Whether a key (as keys_seen() has it) was pressed in the page's quiet moment, judged as the
    page judges it: by the press time the event carries, if believable, else by its arrival."""
    _, stamp, arrival, since = press
    pressed = stamp if 0 < stamp <= arrival and arrival - stamp <= 10_000 else arrival
    return since is not None and pressed - since < QUIET_AFTER_WAKE * 1000


def seconds_left(app):
    """The time the countdown shows, in seconds; None while it shows none. It never shows NaN."""
    text = app.text(".time") or ""
    assert "NaN" not in text
    if not text:
        return None
    seconds = 0
    for part in text.split(":"):
        seconds = seconds * 60 + int(part)
    return seconds


def store_settings(config_home, settings):
    """Writes a settings file as an earlier run would have left it."""
    folder = Path(config_home) / "Zelo-Vay"
    folder.mkdir(exist_ok=True)
    (folder / ".settings.dat").write_text(json.dumps(settings))


def fire_unawaited_edits(app, prefix, count=50):
    """Sends `count` set+save pairs from the page without waiting for any answer, as fast typing
    does; the last value set is `<prefix> edit <count>`."""
    app.eval(f"""
        const call = (op, args) => window.__ZELO__.invoke('plugin:store|' + op, {{path: '.settings.dat', ...args}});
        for (let i = 1; i <= {count}; i++) {{
          call('set', {{key: 'message', value: {json.dumps(prefix)} + ' edit ' + i}}).catch(() => {{}});
          call('save', {{}}).catch(() => {{}});
        }}
        return null""")


def expire(app):
    """The countdown running out, as the page's Timer reports it to the host."""
    assert app.call_host("show_window") == {"ok": None}


def expire_into_waiting(app, waits, before=None, tries=5):
    """The countdown runs out while the desktop shows a busy sign, and the reminder waits:
    `waits()` says so. The program hears of a sign a moment after the desktop shows it, with
    nothing outside it to tell when; a reminder that came forward because the expiry was
    first is hidden again, `before()` (if given) puts the desktop back as it was, and the
    countdown runs out again."""
    for _ in range(tries):
        if before:
            before()
        expire(app)
        if wait_until(lambda: "waits" if waits() else app.is_viewable() and "came",
                      message="the reminder to wait or to come") == "waits":
            return
        app.hide_from_page()
    raise AssertionError(f"the reminder came forward at each of {tries} expiries")


# The X11 window managers a desktop can run, with the command that starts each.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    # GNOME's window manager on its own; it serves its idle monitor on the session bus.
    "mutter": ["mutter", "--x11", "--replace"],
    # A tiling window manager: windows it does not float fill the screen.
    "i3": ["i3", "-c", str(Path(__file__).with_name("i3.conf"))],
}


# The first display number the test displays try. Tests run side by side hold many displays, and
# Xvfb left to choose takes the lowest free one; the low numbers are left to X servers that look
# only at a few, as the XWayland that sway starts does (wlroots tries :0 to :32).
FIRST_DISPLAY = 100


def start_xvfb(screen):
    """Xvfb on the first free display number from FIRST_DISPLAY on; returns it and its display.
    A number another server holds, or takes in the same moment, makes Xvfb end without writing
    the number back: the next one is tried."""
    for number in range(FIRST_DISPLAY, FIRST_DISPLAY + 1000):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_fd), "-screen", "0", f"{screen}x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            written = pipe.readline().strip()
        if written:
            return xvfb, ":" + written
        xvfb.wait(timeout=10)
    raise AssertionError("no free display number for Xvfb")


def keys_do_not_repeat(display):
    """Turns the display's key repeat off. A press and its release are sent one after the other;
    a machine busy enough to hold the release back longer than the repeat delay would otherwise
    turn one press into several."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XAutoRepeatOff", "XCloseDisplay"):
        getattr(x11, name).argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    connection = x11.XOpenDisplay(display.encode())
    assert connection, f"cannot open the display {display}"
    x11.XAutoRepeatOff(connection)
    x11.XSync(connection, 0)
    x11.XCloseDisplay(connection)


class Desktop:
    """Xvfb on a free display number (start_xvfb), with a window manager (openbox unless told otherwise).
    A window manager that, like GNOME's, offers services on the session bus gets a bus of its own
    in `bus`, which the tests on this desktop then share; otherwise `bus` is None."""

    def __init__(self, window_manager="openbox", screen="1920x1080"):
        """`screen` is the size of the display, which may hold several monitors (see test_monitors.py)."""
        self.xvfb, self.display = start_xvfb(screen)
        keys_do_not_repeat(self.display)
        self.window_manager = window_manager
        self.bus = SessionBus() if window_manager == "mutter" else None
        wm_env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=self.bus.address) if self.bus else self.env
        self.wm = subprocess.Popen(WINDOW_MANAGERS[window_manager], env=wm_env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   timeout=30, message="the window manager")
        if self.bus:
            wait_until(lambda: self.bus.connection.name_has_owner("org.gnome.Mutter.IdleMonitor"), timeout=30,
                       message="the window manager's services on the bus")

    @property
    def env(self):
        """The environment of a process on this display, read when the process starts: it gets the
        home folders of the test that starts it, and no session bus unless it is given one."""
        env = dict(os.environ, DISPLAY=self.display, NO_AT_BRIDGE="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return env

    def x(self, *command, check=False):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, check=check)
        return result.stdout

    def active_window(self):
        out = self.x("xdotool", "getactivewindow").strip()
        return int(out) if out else None

    def activate(self, xid, message="the window to be active"):
        """Makes the window `xid` the active one. A request that comes while the window manager is
        still taking in a newly mapped window may be dropped, so it is asked again until it is."""
        def active():
            if self.active_window() == int(xid):
                return True
            self.x("xdotool", "windowactivate", str(xid))
            return False

        wait_until(active, interval=0.3, message=message)

    def stacking(self):
        """The managed windows from bottom to top."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.partition("#")[2].replace(",", " ").split()]

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            process.wait(timeout=10)
        if self.bus:
            self.bus.close()


def drag_window(app, x, y, offsets):
    """A drag with the primary button pressed at the screen point (x, y): the pointer moves by
    each offset in turn, the window following, then the button is released. The move starts
    where the pointer is when the host carries out the page's request, so the pointer stays put
    until the page has had the press and the host has done what it asked for. The window manager
    follows from there at the next motion once it has the request: after each move the pointer is
    nudged until the window is where that offset puts it."""
    desktop = app.desktop
    before = app.window_info()
    app.eval("""window.__presses = 0;
                if (!window.__countingPresses) {
                  window.__countingPresses = true;
                  addEventListener('mousedown', () => window.__presses++, true);
                }
                return null""")
    desktop.x("xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1")
    try:
        wait_until(lambda: app.eval("return window.__presses") == 1, message="the press in the page")
        app.settle_page_calls()
        for dx, dy in offsets:
            seen = []

            def followed():
                info = app.window_info()
                seen[:] = [(info["x"] - before["x"], info["y"] - before["y"])]
                if seen[0] == (dx, dy):
                    return True
                desktop.x("xdotool", "mousemove", "--sync", str(x + dx + 1), str(y + dy))
                desktop.x("xdotool", "mousemove", "--sync", str(x + dx), str(y + dy))
                return False

            desktop.x("xdotool", "mousemove", "--sync", str(x + dx), str(y + dy))
            try:
                wait_until(followed, interval=0.1, message=f"the window to follow the pointer by {(dx, dy)}")
            except AssertionError as error:
                raise AssertionError(f"{error}; it was moved by {seen}") from None
    finally:
        desktop.x("xdotool", "mouseup", "1")


# A session bus that starts no services on demand: the desktop's own portals and daemons stay out
# of the tests, which start the fakes they need.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_message_size">100000000</limit>
</busconfig>
"""


class SessionBus:
    """A private dbus-daemon for one test."""

    def __init__(self):
        config = tempfile.NamedTemporaryFile("w", prefix="zelo-bus-", suffix=".conf", delete=False)
        with config:
            config.write(BUS_CONFIG)
        self.config_path = config.name
        self.daemon = subprocess.Popen(["dbus-daemon", f"--config-file={self.config_path}", "--nofork",
                                        "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.connection = dbus.bus.BusConnection(self.address)
        self.watcher = None

    def start_notification_area(self):
        """A StatusNotifierWatcher with a registered host: a desktop with a notification area."""
        if self.watcher is None:
            self.watcher = subprocess.Popen(
                ["/usr/bin/python3", str(Path(__file__).with_name("fake_sni_watcher.py")), "--host"],
                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address))
            wait_until(lambda: self.connection.name_has_owner("org.kde.StatusNotifierWatcher"),
                       message="the notification area")

    def stop_notification_area(self):
        if self.watcher:
            self.watcher.terminate()
            self.watcher.wait(timeout=10)
            self.watcher = None

    def close(self):
        self.stop_notification_area()
        self.connection.close()
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        os.unlink(self.config_path)


class App:
    """One running copy of the program."""

    def __init__(self, desktop, bus, config_home, binary="zelo-vay-probe", env=None, cwd=None):
        """`env` adds to or overrides the desktop's environment; `cwd` is the folder it starts in."""
        self.desktop = desktop
        self.bus = bus
        self.config_home = Path(config_home)
        self.stderr_path = self.config_home.parent / f"stderr-{time.monotonic_ns()}.txt"
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address, XDG_CONFIG_HOME=str(self.config_home)) | \
            (env or {})
        self.started = time.monotonic()
        with open(self.stderr_path, "w") as err:
            self.process = subprocess.Popen([str(BUILD / binary)], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                            stderr=err)
        self.pid = self.process.pid
        self._probe = None
        self._xid = None

    # -- the page ---------------------------------------------------------------------------------
    @property
    def probe(self):
        if self._probe is None:
            name = f"org.zelovay.PageProbe.p{self.pid}"
            wait_until(lambda: self.bus.connection.name_has_owner(name), message="the page probe")
            self._probe = dbus.Interface(self.bus.connection.get_object(name, "/org/zelovay/PageProbe"),
                                         PROBE_INTERFACE)
        return self._probe

    def eval(self, body, timeout=10):
        """Runs `body` as an async function in the page and returns its result."""
        return json.loads(str(self.probe.Eval(body, timeout=timeout)))

    def call_host(self, cmd, args=None):
        """A page call through the bridge: {"ok": result} or {"error": text}."""
        return self.eval(f"""
            try {{ return {{ ok: await window.__ZELO__.invoke({json.dumps(cmd)}, {json.dumps(args or {})}) }}; }}
            catch (e) {{ return {{ error: e }}; }}""")

    def wait_for_page(self, selector="h1"):
        return wait_until(lambda: self.eval(f"return document.querySelector({json.dumps(selector)})?.textContent"),
                          message=f"{selector} in the page")

    def text(self, selector):
        return self.eval(f"return document.querySelector({json.dumps(selector)})?.textContent ?? null")

    def open_settings(self):
        """Follows the main page's settings link within the page."""
        self.eval("document.querySelector('a[href=\"settings\"]').click(); return null")
        wait_until(lambda: self.eval("return location.pathname") == "/settings", message="the settings route")

    # -- the window -------------------------------------------------------------------------------
    @property
    def xid(self):
        if self._xid is None:
            self._xid = wait_until(lambda: int(self.probe.WindowId()), message="the main window")
        return self._xid

    def refresh_xid(self):
        self._xid = None
        return self.xid

    def window_info(self):
        out = self.desktop.x("xwininfo", "-id", str(self.xid))
        info = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
                "width": int(info["Width"]), "height": int(info["Height"]),
                "viewable": info["Map State"] == "IsViewable"}

    def windows_on_screen(self):
        """The ids of the program's mapped X windows, menus and other pop-ups included. xdotool gives
        up a search with an X error when a window it reads is destroyed meanwhile (another program
        ending); it is asked again then."""
        deadline = time.monotonic() + 10
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                                   env=self.desktop.env, capture_output=True, text=True)
            if not found.stderr.strip():
                return set(found.stdout.split())
            if time.monotonic() > deadline:
                raise AssertionError(f"xdotool could not search the windows: {found.stderr}")
            time.sleep(0.05)

    def is_viewable(self):
        return self.window_info()["viewable"]

    def is_active(self):
        return self.desktop.active_window() == self.xid

    def in_front(self):
        return self.is_viewable() and self.is_active()

    def screenshot(self, path):
        """Saves what the screen shows of the window as a PNG file."""
        info = self.window_info()
        self.desktop.x("import", "-window", "root", "-crop", f"{info['width']}x{info['height']}+{info['x']}+{info['y']}",
                       "+repage", str(path), check=True)

    def wm_state(self):
        return self.desktop.x("xprop", "-id", str(self.xid), "_NET_WM_STATE")

    def wait_for_window(self):
        """Waits for the window to be mapped with its page laid out in it; the program maps it
        only once the page shows something."""
        wait_until(lambda: self.eval("return document.visibilityState === 'visible' && innerWidth > 0"),
                   message="the window to show its page")

    def click(self, selector):
        """A real click of the primary button in the middle of the element."""
        x, y = self.eval(f"""const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
                             return [r.left + r.width / 2, r.top + r.height / 2]""")
        info = self.window_info()
        self.desktop.x("xdotool", "mousemove", "--sync", str(info["x"] + int(x)), str(info["y"] + int(y)), "click", "1")

    def press_close_keys(self):
        """alt+F4 on the window as it comes forward, as the window manager's close command. openbox
        now and then drops a key binding pressed in the moment it activates a window it has just
        mapped again; then the F4 reaches the page instead (which takes a key after its quiet
        moment as the answer and hides the window itself). So the page's keys are recorded, and
        the window is brought forward again and the keys pressed again until the close came from
        the window manager: the window hidden, or the process ended, with no F4 in the page."""
        for _ in range(5):
            self.call_host("plugin:window|hide", {"label": "main"})
            wait_until(lambda: not self.is_viewable(), message="the window to hide")
            self.record_keys()
            self.call_host("show_window")
            wait_until(lambda: self.is_active() and self.eval("return document.hasFocus()"), interval=0.01,
                       message="the window to be active")
            self.desktop.x("xdotool", "key", "alt+F4")

            def answered():
                # Looked at before the keys: a page that hid the window had the F4 before.
                try:
                    viewable = self.is_viewable()
                    in_page = "F4" in [key for key, *_ in self.keys_seen()]
                except (dbus.DBusException, KeyError):  # the page or the window gone with the process
                    self.process.wait(timeout=10)
                    return "closed"
                return "reached the page" if in_page else not viewable and "closed"

            if wait_until(answered, message="alt+F4 to be answered") == "closed":
                return
        raise AssertionError("the window manager never took alt+F4 as its close command")

    def record_keys(self):
        """From now on the page keeps each key event it is given, before its own handlers see it,
        as [type, key, press time, arrival time, since when the window is on screen] (null while
        it is not), all on the page's clock (performance.now()). A keyup is the sign that the page
        has handled the press before it."""
        self.eval("""window.__keysSeen = [];
                     if (!window.__recordingKeys) {
                       window.__recordingKeys = true;
                       for (const type of ['keydown', 'keyup'])
                         addEventListener(type, (e) => window.__keysSeen.push(
                           [type, e.key, e.timeStamp, performance.now(), window.__ZELO__.onScreenSince()]), true);
                     }
                     return null""")

    def keys_seen(self, type="keydown"):
        """The recorded key events of `type`, without their type."""
        return [event[1:] for event in self.eval("return window.__keysSeen ?? []") if event[0] == type]

    def key_handled(self, key):
        """Waits for the page to have handled `key` (its release seen), then for the host to have
        carried out what the page asked for meanwhile; returns the press as keys_seen() has it."""
        wait_until(lambda: key in [k for k, *_ in self.keys_seen("keyup")], message=f"the page to handle {key}")
        self.settle_page_calls()
        return next(event for event in self.keys_seen() if event[0] == key)

    def next_expiry(self, timeout=10):
        """Waits in the page for the countdown's next tick, and returns when the cycle runs out, in
        seconds on the wall clock (time.time()): a tick that shows s seconds comes s seconds
        before the tick that finds the time run out. Read by the page at the tick itself, however
        late this process hears of it."""
        return self.eval("""
            const time = () => document.querySelector('.time')?.textContent;
            const before = time();
            await new Promise((resolve) => {
              const observer = new MutationObserver(() => {
                if (time() && time() !== before) { observer.disconnect(); resolve(); }
              });
              observer.observe(document.body, { subtree: true, childList: true, characterData: true });
            });
            const seconds = time().split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
            return (performance.timeOrigin + performance.now()) / 1000 + seconds""", timeout=timeout)

    def on_screen_since(self):
        """Since when the page knows its window is on screen, in seconds on the wall clock
        (time.time()); None while it is not."""
        return self.eval("""const since = window.__ZELO__.onScreenSince();
                            return since === null ? null : (performance.timeOrigin + since) / 1000""")

    def quiet_moment_over(self):
        """Whether the page has been on screen longer than its quiet moment after coming forward,
        by the page's own clock, with a margin: a key pressed from now on answers the question."""
        return self.eval(f"""const since = window.__ZELO__.onScreenSince();
                             return since !== null && performance.now() - since > {QUIET_AFTER_WAKE * 1000 + 200}""")

    def settle_page_calls(self):
        """Returns once the host has carried out every window operation the page asked for before,
        those the page's handlers put off to a timer of their own included: the host carries out
        the page's calls in the order they came."""
        assert self.eval("""await new Promise((resolve) => setTimeout(resolve, 0));
                            return await window.__ZELO__.invoke('plugin:app|name')""") == "Zelo Vay"

    def hide_from_page(self):
        assert self.call_host("plugin:window|hide", {"label": "main"}) == {"ok": None}
        wait_until(lambda: not self.is_viewable(), message="the window to hide")

    # -- the process ------------------------------------------------------------------------------
    def stderr(self):
        return self.stderr_path.read_text()

    def host_stderr(self):
        """Standard error without the web process's own warnings: it shares the stream, and now
        and then warns at start that it cannot reach the accessibility bus."""
        return "".join(line for line in self.stderr().splitlines(keepends=True)
                       if line.strip() and "(WebKitWebProcess:" not in line)

    def settings_file(self):
        return self.config_home / "Zelo-Vay" / ".settings.dat"

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.alive():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(timeout=10)


@pytest.hookimpl(optionalhook=True)
def pytest_xdist_auto_num_workers(config):
    """`-n auto`: one test at a time per core this process may run on (taskset counts), at most
    eight. Each test has its own bus and folders, and each worker its own displays."""
    return max(1, min(len(os.sched_getaffinity(0)), 8))


def pytest_runtest_setup(item):
    if item.get_closest_marker("root_only") and os.geteuid() != 0:
        pytest.skip("needs root")


# A session's runtime folder too: every desktop session has one, and the desktop settings' client
# keeps its shared per-session state there (without one it falls back to the cache folder).
HOME_FOLDERS = {"HOME": ".", "XDG_CONFIG_HOME": ".config", "XDG_DATA_HOME": ".local/share",
                "XDG_CACHE_HOME": ".cache", "XDG_RUNTIME_DIR": ".runtime"}


def home_environment(home):
    """HOME and the XDG base folders in a fresh `home`, as environment variables."""
    variables = {}
    for name, relative in HOME_FOLDERS.items():
        (home / relative).mkdir(parents=True, exist_ok=True)
        variables[name] = str(home / relative)
    return variables


@pytest.fixture(scope="session")
def session_home(tmp_path_factory):
    """The home of what lives for the whole session: the desktops and their window managers."""
    return home_environment(tmp_path_factory.mktemp("session-home"))


@pytest.fixture(autouse=True)
def test_home(monkeypatch, tmp_path):
    """Every test's own home below its own temporary folder, for every process it starts: the
    program, window managers, fake portals and helpers all inherit os.environ. What the web
    engine, the window managers and the graphics drivers keep (caches, logs, storage) lands there
    and not in the real home of whoever runs the tests."""
    home = tmp_path / "home"
    for name, value in home_environment(home).items():
        monkeypatch.setenv(name, value)
    return home


@pytest.fixture(scope="session")
def desktops(session_home):
    """Desktops by window manager, each started at its first use and kept for the session."""
    started = {}

    def get(window_manager):
        if window_manager not in started:
            with pytest.MonkeyPatch.context() as monkeypatch:
                for name, value in session_home.items():
                    monkeypatch.setenv(name, value)
                started[window_manager] = Desktop(window_manager)
        return started[window_manager]

    yield get
    for d in started.values():
        d.close()


@pytest.fixture
def desktop(request, desktops):
    """The openbox desktop; parametrize indirectly with a key of WINDOW_MANAGERS for another."""
    return desktops(getattr(request, "param", "openbox"))


@pytest.fixture
def session_bus(desktop):
    """A private bus for the test, or the window manager's own bus where it has one."""
    if desktop.bus:
        yield desktop.bus
        desktop.bus.stop_notification_area()
        return
    bus = SessionBus()
    yield bus
    bus.close()


@pytest.fixture
def config_home(tmp_path):
    home = tmp_path / "config"
    home.mkdir()
    return home


@pytest.fixture
def start_app(desktop, session_bus, config_home):
    """Starts copies of the program on the test's bus, by default with a notification area on
    that bus (notification_area=False leaves the bus bare); all are killed after the test."""
    apps = []

    def start(binary="zelo-vay-probe", bus=None, home=None, notification_area=True, env=None, cwd=None):
        bus = bus or session_bus
        if notification_area:
            bus.start_notification_area()
        app = App(desktop, bus, home or config_home, binary, env, cwd)
        apps.append(app)
        return app

    yield start
    for app in apps:
        app.stop()


@pytest.fixture
def app(start_app):
    """A running program with its main page shown."""
    a = start_app()
    a.wait_for_page()
    a.wait_for_window()
    return a
