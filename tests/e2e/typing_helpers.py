"""Someone typing into another window when the reminder comes: the typing target, the typist and
what the screen showed meanwhile. Used by the end-to-end test and by scripts/typing-bench."""

import ctypes
import subprocess
import tempfile
import threading
import time
from pathlib import Path

from conftest import store_settings, wait_until

LETTERS = "abcdefghijklmnopqrstuvwxyz"
LETTER_INTERVAL = 0.15  # seconds between two letters within a word


def steady():
    """When each letter is typed, in seconds from the start: one every LETTER_INTERVAL."""
    return [i * LETTER_INTERVAL for i in range(len(LETTERS))]


def kept_its_pace(seen, times):
    """Whether no letter meant to follow the one before it closely came so late that the display
    may have had a second without input: a machine too busy to send it in time makes a pause of
    its own, after which the reminder rightly takes the focus. From when each letter was on its
    way and when it had been sent ("letters_sent" of type_across())."""
    sent = seen["letters_sent"]
    return all(sent[i][1] - sent[i - 1][0] < 0.95 for i in range(1, len(sent)) if times[i] - times[i - 1] < 0.5)


def in_bursts(word_lengths=(7, 4, 5, 5, 5), pauses=(1.1, 2.0)):
    """Words typed at LETTER_INTERVAL with pauses between them, taken in turn from `pauses`. The
    first word ends just before the reminder comes (one second in), so the first pause falls in
    the window's first moment on screen."""
    assert sum(word_lengths) == len(LETTERS)
    times, at = [], 0.0
    for n, length in enumerate(word_lengths):
        if n:
            at += pauses[(n - 1) % len(pauses)] - LETTER_INTERVAL
        for _ in range(length):
            times.append(at)
            at += LETTER_INTERVAL
    return times


class TypingTarget:
    """A GTK window that logs the keys it receives, made the active window."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log = Path(tempfile.mkstemp(prefix="zelo-typed-", suffix=".txt")[1])
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(Path(__file__).with_name("typing_target.py")), str(self.log)],
            env=desktop.env, stdout=subprocess.PIPE, text=True)
        self.xid = int(self.process.stdout.readline())
        self.activate()

    def activate(self):
        self.desktop.activate(self.xid, message="the typing target to be active")

    def _log(self):
        lines = self.log.read_text().split()
        return [(float(t), k) for t, k in zip(lines[::2], lines[1::2])]

    def received(self):
        """The keys received, as (monotonic seconds, key name)."""
        return [(t, k) for t, k in self._log() if k != "-sync-"]

    def all_received(self):
        """The keys received, once the target has taken in every key the display sent it so far:
        it reads them in order, and logs a change of its window's ZELO_SYNC property after them."""
        syncs = sum(1 for _, k in self._log() if k == "-sync-")
        self.desktop.x("xprop", "-id", str(self.xid), "-f", "ZELO_SYNC", "32c", "-set", "ZELO_SYNC", str(syncs + 1),
                       check=True)
        wait_until(lambda: sum(1 for _, k in self._log() if k == "-sync-") > syncs, message="the typing target's log")
        return self.received()

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.unlink()


def start_hidden_with_one_minute(start_app, config_home):
    """The program with a one-minute countdown, its window hidden; returns it and the moment its
    countdown runs out (monotonic seconds)."""
    store_settings(config_home, {"timer-opts": [{"time": 1, "isDefault": True}]})
    app = start_app()
    app.wait_for_page()
    app.wait_for_window()
    expiry = time.monotonic() + app.next_expiry() - time.time()
    app.hide_from_page()
    return app, expiry


def expire_from_the_page(app):
    """What the countdown does when it runs out: show_window through the bridge, unawaited."""
    app.eval("window.__ZELO__.invoke('show_window').catch(() => {}); return null")


class Keyboard:
    """Key presses sent to a display through its XTEST extension, as xdotool sends them, but from
    a connection kept open: a letter goes out in a moment however busy the machine, where a new
    xdotool process per letter can take long enough to make a pause in the typing."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.connection = self.x11.XOpenDisplay(display.encode())
        assert self.connection, f"cannot open the display {display}"

    def press(self, name):
        """Presses and releases the key of the keysym `name`; returns once the display has both."""
        code = self.x11.XKeysymToKeycode(self.connection, self.x11.XStringToKeysym(name.encode()))
        assert code, f"no key for {name}"
        self.xtest.XTestFakeKeyEvent(self.connection, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.connection, code, 0, 0)
        self.x11.XSync(self.connection, 0)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


# Errors about windows gone in the meantime are answers here, not reasons to end the process.
_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


class DisplayLook:
    """What the display shows of a window, asked over a connection kept open: a look takes a
    moment however busy the machine, where xwininfo, xdotool and xprop take a process each."""

    IS_VIEWABLE = 2

    def __init__(self, display):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
        x11.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler(_IGNORE_X_ERRORS)
        self.connection = x11.XOpenDisplay(display.encode())
        assert self.connection, f"cannot open the display {display}"
        self.root = x11.XDefaultRootWindow(self.connection)
        self.active_atom = x11.XInternAtom(self.connection, b"_NET_ACTIVE_WINDOW", 0)
        self.stacking_atom = x11.XInternAtom(self.connection, b"_NET_CLIENT_LIST_STACKING", 0)
        self.window_type = x11.XInternAtom(self.connection, b"WINDOW", 0)

    def viewable(self, window):
        attributes = _WindowAttributes()
        return bool(self.x11.XGetWindowAttributes(self.connection, window, ctypes.byref(attributes))) and \
            attributes.map_state == self.IS_VIEWABLE

    def _windows(self, atom):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x11.XGetWindowProperty(self.connection, self.root, atom, 0, 4096, 0, self.window_type,
                                             ctypes.byref(actual_type), ctypes.byref(actual_format),
                                             ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return []
        windows = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value]) if actual_format.value == 32 \
            else []
        self.x11.XFree(data)
        return windows

    def active(self):
        """The desktop's active window, or None."""
        return next(iter(self._windows(self.active_atom)), None)

    def top(self):
        """The managed window on top of the others, or None (sway keeps no stacking list)."""
        stacking = self._windows(self.stacking_atom)
        return stacking[-1] if stacking else None

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def type_letters(desktop, times, started, sent):
    """Presses each letter at its own time (`times`, seconds from `started`); adds to `sent` when
    each was on its way, as (before, after) the press went to the display."""
    keyboard = Keyboard(desktop.display)
    try:
        for letter, at in zip(LETTERS, times):
            time.sleep(max(0.0, started + at - time.monotonic()))
            before = time.monotonic()
            keyboard.press(letter)
            sent.append((before, time.monotonic()))
    finally:
        keyboard.close()


def type_across(app, desktop, target, expire, times=None):
    """Types LETTERS into the target at `times` (steady() unless given) and calls `expire` (None:
    the countdown runs out by itself) one second in. Watches the window every 20 ms until the
    typing is over and the window has been hidden (DisplayLook): once it has the focus after the typing, Return
    is pressed (again after 1.5 s if that did not hide it, three times at most). Returns what was
    seen, times in seconds on the monotonic clock, with the page's path and the id of its focused
    element as the window first came up, and when each letter was sent ("letters_sent"). A sample
    is stamped before it looks; "unmapped_until" is the stamp of the last look before the map,
    "hidden_by" the moment the first look that found the window hidden again was over, and
    "unfocused_until" the stamp of the last look before the window was found active. Return is
    pressed only once the page itself has the focus, and "returns_in_page" counts the presses
    that reached it: the window manager may swallow a key pressed while it hands the focus over."""
    times = times or steady()
    app.record_keys()
    started = time.monotonic()
    sent = []
    look = DisplayLook(desktop.display)
    window = app.xid
    typist = threading.Thread(target=type_letters, args=(desktop, times, started, sent))
    typist.start()
    expired = False
    seen = {"samples": [], "typing_started": started, "mapped": None, "focused": None, "hidden": None,
            "key_pressed": None, "key_presses": 0, "page_when_shown": None, "letters_sent": sent,
            "unmapped_until": None, "hidden_by": None, "unfocused_until": None}
    deadline = started + times[-1] + 20
    while time.monotonic() < deadline:
        now = time.monotonic()
        if expire and not expired and now - started >= 1.0:
            expire(app)
            expired = True
        viewable = look.viewable(window)
        looked = time.monotonic()
        if not viewable and seen["mapped"] is None:
            seen["unmapped_until"] = now
        active = look.active() == window
        on_top = look.top() == window
        typing = typist.is_alive()
        if not (active and viewable) and seen["focused"] is None:
            seen["unfocused_until"] = now
        seen["samples"].append((now, viewable, active, on_top, typing))
        if viewable and seen["mapped"] is None:
            seen["mapped"] = now
            seen["page_when_shown"] = app.eval("return [location.pathname, document.activeElement?.id || null]")
        if active and viewable and seen["focused"] is None:
            seen["focused"] = now
        if seen["mapped"] is not None and not viewable and seen["hidden"] is None:
            seen["hidden"], seen["hidden_by"] = now, looked
        if not typing and seen["hidden"] is not None:
            break
        if not typing and seen["focused"] is not None and seen["key_presses"] < 3 and \
                (seen["key_pressed"] is None or now - seen["key_pressed"] > 1.5) and \
                app.eval("return document.hasFocus()"):
            desktop.x("xdotool", "key", "Return")
            seen["key_pressed"] = time.monotonic()
            seen["key_presses"] += 1
        time.sleep(0.02)
    typist.join()
    look.close()
    seen["keys_in_page"] = app.keys_seen()
    seen["returns_in_page"] = sum(1 for key, *_ in seen["keys_in_page"] if key == "Enter")
    typed = [k for _, k in target.all_received()]
    seen["letters_received"] = "".join(typed)
    seen["letters_lost"] = len(LETTERS) - sum(1 for k in typed if k in LETTERS)
    return seen


def typed_across_a_reminder(app, desktop, target, times):
    """Hides the window, puts `target` in front and types into it across a reminder the page
    calls for (expire_from_the_page), up to three times, until the letters kept their pace (a
    machine busy elsewhere may hold them back); returns what type_across saw."""
    for _ in range(3):
        app.hide_from_page()
        target.activate()
        seen = type_across(app, desktop, target, expire_from_the_page, times())
        if kept_its_pace(seen, times()):
            return seen
    raise AssertionError("the letters never kept their pace")
