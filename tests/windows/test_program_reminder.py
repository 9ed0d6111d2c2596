"""The countdown's reminder in the test build under Wine with openbox. While the person types into
another window it comes up above that window without taking the keys, stays above it while the
typing goes on, and takes the focus once the keys have rested a second. While the shell says a
full-screen program is in front or presentation mode is on, it waits with the tray's attention
picture; while the session is locked it waits too, and comes once the session is unlocked. The test
build has no page, Wine's shell is never busy and Wine's session never locked:
tell_stand_in_page.exe makes the call the countdown would make, sets the shell's state and sends
the system's notice of a lock. Wine counts only input to its own windows in GetLastInputInfo, so the
typing goes into Wine's Notepad.

When the reminder takes the focus, Wine makes it the foreground window (it becomes active, and so
stops staying above), but openbox keeps its focus on Notepad, where the person typed last: its
focus-stealing prevention refuses a program's request made without a newer user action. So the
focus is read on the Windows side here, through the end of the window's staying above, which only
its activation (or hiding) ends."""

import itertools
import subprocess
import threading
import time

import pytest

from test_program_window_and_tray import hide_with_alt_f4
from wine_desktop import BUILD, wait_for

LETTERS = "thequickbrownfoxjumpsoverthelazydog"
LETTER_DELAY = 0.12  # seconds between two letters typed
FOCUS_AFTER_PAUSE = 1.0  # seconds of no input after which the reminder takes the focus


def stays_above(desktop, window):
    return "_NET_WM_STATE_ABOVE" in desktop.run("xprop", "-id", window, "_NET_WM_STATE").stdout


def stacked_above(desktop, window, other):
    """Whether the window manager stacks `window` above `other` (its list runs bottom to top)."""
    listed = desktop.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout.split("#")[-1]
    order = [int(w, 16) for w in listed.replace(",", " ").split()]
    return int(window) in order and order.index(int(window)) > order.index(int(other))


def tell_stand_in_page(desktop, *what):
    """Tells the stand-in page; a notification state is held by it once this returns."""
    done = subprocess.run(["wine", str(BUILD / "tell_stand_in_page.exe"), *what], env=desktop.env,
                          capture_output=True, timeout=180)
    assert done.returncode != 1, "the test build's stand-in page was not found"
    assert done.returncode == 0, f"tell_stand_in_page {' '.join(what)} ended with {done.returncode}"


def countdown_runs_out(desktop):
    tell_stand_in_page(desktop, "countdown")


class Typist:
    """Types letters into the window that has the keyboard, one every LETTER_DELAY, from one
    xdotool that takes its commands as they come, until stopped."""

    def __init__(self, desktop):
        self.xdotool = subprocess.Popen(["xdotool", "-"], env=desktop.env, stdin=subprocess.PIPE, text=True)
        self.typing = threading.Event()
        self.stopping = threading.Event()
        self.last_letter = None
        self.thread = threading.Thread(target=self._type)
        self.thread.start()

    def _type(self):
        for letter in itertools.cycle(LETTERS):
            self.last_letter = time.monotonic()
            self.xdotool.stdin.write(f"type {letter}\n")
            self.xdotool.stdin.flush()
            self.typing.set()
            if self.stopping.wait(LETTER_DELAY):
                break
        self.xdotool.stdin.close()
        self.xdotool.wait()

    def stop(self):
        """Stops after the next letter, once every letter has been typed; when the last one was sent."""
        self.stopping.set()
        self.thread.join()
        return self.last_letter


@pytest.fixture
def notepad(desktop):
    process = subprocess.Popen(["wine", "notepad"], env=desktop.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = wait_for(lambda: (desktop.windows_named("Untitled - Notepad") or [None])[0], 60, "Notepad")
    yield window
    process.kill()
    process.wait()


def hide_once_started(desktop, program):
    """Alt+F4 once the program's window has the focus."""
    desktop.run("xdotool", "windowactivate", "--sync", program.window, check=True)
    wait_for(lambda: desktop.active_window() == int(program.window), 60, "the window to take the focus")
    hide_with_alt_f4(desktop, program)


def test_without_recent_input_the_reminder_comes_with_the_focus_at_once(desktop, program):
    hide_once_started(desktop, program)
    time.sleep(FOCUS_AFTER_PAUSE + 0.2)  # no input for longer than the pause
    countdown_runs_out(desktop)
    wait_for(lambda: desktop.active_window() == int(program.window), 60, "the reminder in front with the focus")
    assert not stays_above(desktop, program.window)


def test_while_the_person_types_the_reminder_comes_up_above_and_takes_the_focus_at_a_pause(desktop, program, notepad):
    hide_once_started(desktop, program)
    desktop.run("xdotool", "windowactivate", "--sync", notepad, check=True)
    wait_for(lambda: desktop.active_window() == int(notepad), 60, "Notepad in front")
    typist = Typist(desktop)
    try:
        assert typist.typing.wait(60), "xdotool took no letters"
        countdown_runs_out(desktop)
        # (mapped, active, above) of the reminder while the letters go on: until it has been up for
        # twice the pause, so that it shows it stays above the typing longer than a pause would last.
        # Above in its state and in the window manager's stacking, over Notepad.
        seen = []
        up_since = None
        deadline = time.monotonic() + 120
        while up_since is None or time.monotonic() - up_since < 2 * FOCUS_AFTER_PAUSE:
            assert time.monotonic() < deadline, "the reminder did not come up while the person typed"
            sample = (desktop.geometry(program.window)["mapped"], desktop.active_window() == int(program.window),
                      stays_above(desktop, program.window) and stacked_above(desktop, program.window, notepad))
            seen.append(sample)
            if sample[0] and up_since is None:
                up_since = time.monotonic()
    finally:
        typing_ended = typist.stop()
    up = [sample for sample in seen if sample[0]]
    assert all(not active and above for _, active, above in up), seen
    assert desktop.active_window() == int(notepad), "the keys went on into Notepad"

    wait_for(lambda: not stays_above(desktop, program.window), 60, "the reminder to take the focus")
    focused_after = time.monotonic() - typing_ended
    assert FOCUS_AFTER_PAUSE - 0.3 <= focused_after <= FOCUS_AFTER_PAUSE + 2.5
    assert desktop.geometry(program.window)["mapped"]


QUNS_RUNNING_D3D_FULL_SCREEN, QUNS_PRESENTATION_MODE, QUNS_ACCEPTS_NOTIFICATIONS = 3, 4, 5


def picture(desktop, window):
    """A digest of what the X window shows."""
    return desktop.run("import", "-window", window, "-format", "%#", "info:", check=True).stdout.strip()


@pytest.mark.parametrize("state", [QUNS_RUNNING_D3D_FULL_SCREEN, QUNS_PRESENTATION_MODE], ids=["full screen", "presentation mode"])
def test_a_reminder_waits_while_the_shell_says_busy_with_the_trays_attention_picture(desktop, program, state):
    icon = wait_for(desktop.docked_icons, 60, "the tray icon")[0]
    hide_once_started(desktop, program)
    usual = picture(desktop, icon)
    # Wine's shell is never busy: the stand-in answers for it when the program asks, as the
    # reminder falls due and each second while it waits.
    tell_stand_in_page(desktop, "notification-state", str(state))
    countdown_runs_out(desktop)
    wait_for(lambda: picture(desktop, icon) != usual, 60, "the tray's attention picture")
    attention = picture(desktop, icon)
    time.sleep(2)
    assert not desktop.geometry(program.window)["mapped"], "the reminder waits"

    tell_stand_in_page(desktop, "notification-state", str(QUNS_ACCEPTS_NOTIFICATIONS))
    wait_for(lambda: desktop.geometry(program.window)["mapped"], 60, "the reminder once the shell is free")
    wait_for(lambda: picture(desktop, icon) != attention, 60, "the tray's attention picture to go")


def test_a_reminder_due_while_the_session_is_locked_comes_once_it_is_unlocked(desktop, program):
    icon = wait_for(desktop.docked_icons, 60, "the tray icon")[0]
    hide_once_started(desktop, program)
    usual = picture(desktop, icon)
    # The system's notice of the lock, as the program's session watch receives it.
    tell_stand_in_page(desktop, "session", "lock")
    countdown_runs_out(desktop)
    wait_for(lambda: picture(desktop, icon) != usual, 60, "the tray's attention picture")
    # The reminder was held when it fell due, or the tray would not say so.
    assert not desktop.geometry(program.window)["mapped"], "the reminder waits behind the lock"

    tell_stand_in_page(desktop, "session", "unlock")
    wait_for(lambda: desktop.geometry(program.window)["mapped"], 60, "the reminder once the session is back")
    wait_for(lambda: picture(desktop, icon) == usual, 60, "the tray's usual picture")
