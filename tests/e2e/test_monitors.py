"""Two monitors side by side: the window comes forward on the one the person is using.

The display is one 3840x1080 screen that RandR splits into two 1920x1080 monitors, as an X client
does with `xrandr --setmonitor`; the right one can be taken away again as an unplugged monitor
would be. (Xvfb's own Xinerama screens all start at 0,0, and with Xinerama on there is no RandR
for the program to read its monitors from.)"""

import ctypes

import pytest

from conftest import Desktop, drag_window, wait_until
from tray_helpers import Item
from typing_helpers import TypingTarget, expire_from_the_page

LEFT_CENTRE = ((1920 - 600) // 2, (1080 - 240) // 2)
RIGHT_CENTRE = (1920 + (1920 - 600) // 2, (1080 - 240) // 2)


class _Monitor(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("mwidth", ctypes.c_int), ("mheight", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class _Resources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("config_timestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                ("crtcs", ctypes.POINTER(ctypes.c_ulong)), ("noutput", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class RandrMonitors:
    """The X server's RandR monitor list on one display, changed as `xrandr --setmonitor` and
    `--delmonitor` do. The monitors stay after the connection closes (Xvfb runs with -noreset)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xrandr = ctypes.CDLL("libXrandr.so.2")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xrandr.XRRGetScreenResources.restype = ctypes.POINTER(_Resources)
        self.xrandr.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xrandr.XRRAllocateMonitor.restype = ctypes.POINTER(_Monitor)
        self.xrandr.XRRAllocateMonitor.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Monitor)]
        self.xrandr.XRRDeleteMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.xrandr.XRRGetMonitors.restype = ctypes.POINTER(_Monitor)
        self.xrandr.XRRGetMonitors.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_int)]
        self.xrandr.XRRFreeMonitors.argtypes = [ctypes.POINTER(_Monitor)]
        self.display = display.encode()

    def _run(self, action):
        connection = self.x11.XOpenDisplay(self.display)
        assert connection, "cannot open the test display"
        try:
            action(connection, self.x11.XDefaultRootWindow(connection))
            self.x11.XSync(connection, 0)
        finally:
            self.x11.XCloseDisplay(connection)

    def set(self, name, x, y, width, height, with_output=False):
        """Defines the monitor `name`. The one `with_output` takes the screen's only output, whose
        own monitor then gives way to it."""
        def action(connection, root):
            output = self.xrandr.XRRGetScreenResources(connection, root).contents.outputs[0] if with_output else 0
            monitor = self.xrandr.XRRAllocateMonitor(connection, 1 if output else 0).contents
            monitor.name = self.x11.XInternAtom(connection, name.encode(), 0)
            monitor.x, monitor.y, monitor.width, monitor.height = x, y, width, height
            monitor.mwidth, monitor.mheight = width * 254 // 960, height * 254 // 960  # 96 dpi
            if output:
                monitor.outputs[0] = output
            self.xrandr.XRRSetMonitor(connection, root, ctypes.byref(monitor))
        self._run(action)

    def delete(self, name):
        self._run(lambda connection, root: self.xrandr.XRRDeleteMonitor(
            connection, root, self.x11.XInternAtom(connection, name.encode(), 0)))

    def names(self):
        found = []

        def action(connection, root):
            count = ctypes.c_int()
            monitors = self.xrandr.XRRGetMonitors(connection, root, 1, ctypes.byref(count))
            atoms = [monitors[i].name for i in range(count.value)]
            self.xrandr.XRRFreeMonitors(monitors)
            found.extend(name for name in ("left", "right")
                         if self.x11.XInternAtom(connection, name.encode(), 0) in atoms)
        self._run(action)
        return found

    def side_by_side(self):
        """Both monitors, each defined once: the server refuses a monitor's output to a second
        definition of it."""
        present = self.names()
        if "left" not in present:
            self.set("left", 0, 0, 1920, 1080, with_output=True)
        if "right" not in present:
            self.set("right", 1920, 0, 1920, 1080)


# Its tests share one two-monitor desktop (a fixture of the module): one worker runs them all.
pytestmark = pytest.mark.xdist_group("monitors")


@pytest.fixture(scope="module")
def two_monitors(session_home):
    with pytest.MonkeyPatch.context() as monkeypatch:
        for name, value in session_home.items():
            monkeypatch.setenv(name, value)
        desktop = Desktop(screen="3840x1080")
    desktop.monitors = RandrMonitors(desktop.display)
    yield desktop
    desktop.close()


@pytest.fixture
def desktop(two_monitors):
    """Both monitors there, the pointer resting on the left one."""
    two_monitors.monitors.side_by_side()
    two_monitors.x("xdotool", "mousemove", "--sync", "300", "300")
    return two_monitors


@pytest.fixture
def work(desktop, app):
    """The person's work: another program's window, made active on the monitor asked for, once
    the program has heard that its own window is no longer the active one (its page has lost
    the focus): a show asked for before then would take the window for the person's work."""
    target = None

    def at(x, y):
        nonlocal target
        target = target or TypingTarget(desktop)
        desktop.x("xdotool", "windowmove", "--sync", str(target.xid), str(x), str(y))
        target.activate()
        wait_until(lambda: not app.eval("return document.hasFocus()"), message="the program to hear of the change")
        return target

    yield at
    if target:
        target.close()


def position(app):
    info = app.window_info()
    return info["x"], info["y"]


def wait_at(app, where, message):
    """Waits for the window to be on screen at `where`; the last position seen goes in the error."""
    seen = []

    def there():
        seen[:] = [app.is_viewable(), position(app)]
        return seen == [True, tuple(where)]

    try:
        wait_until(there, message=message)
    except AssertionError as error:
        raise AssertionError(f"{error}; the window was at {seen[1]}, on screen: {seen[0]}") from None


def tray_click(app):
    Item(app).call("Activate", 0, 0)


def drag_by(app, dx, dy):
    """Drags the window by the space beside its question, as the person would."""
    info = app.window_info()
    drag_window(app, info["x"] + 40, info["y"] + info["height"] // 2,
                [(dx * step // 3, dy * step // 3) for step in (1, 2, 3)])


@pytest.mark.parametrize("bring", ["countdown on the hidden window", "tray click on the window behind"])
def test_the_window_comes_forward_centred_on_the_monitor_in_use(app, work, bring):
    # Started with the pointer on the left monitor and no other window active.
    assert position(app) == LEFT_CENTRE
    work(2100, 100)  # the pointer stays on the left: the active window decides
    if bring.startswith("countdown"):
        app.hide_from_page()
        expire_from_the_page(app)
    else:
        tray_click(app)
    wait_at(app, RIGHT_CENTRE, "the window on the right monitor")
    assert app.host_stderr() == ""


def test_a_dragged_window_stays_on_the_monitor_in_use_and_else_is_centred(app, work):
    drag_by(app, 1800, -300)  # onto the right monitor, at (2460, 120)
    work(2100, 400)
    app.hide_from_page()
    expire_from_the_page(app)
    wait_at(app, (2460, 120), "the window where it was dragged")

    work(200, 100)  # the person goes on working on the left monitor
    app.hide_from_page()
    tray_click(app)
    wait_at(app, LEFT_CENTRE, "the window centred on the left monitor")


def test_a_window_whose_monitor_went_away_comes_back_on_one_that_exists(app, desktop):
    drag_by(app, 1800, -300)
    app.hide_from_page()
    desktop.monitors.delete("right")  # unplugged while the window is hidden on it
    tray_click(app)  # the pointer is still where the right monitor was
    wait_at(app, LEFT_CENTRE, "the window on the remaining monitor")
