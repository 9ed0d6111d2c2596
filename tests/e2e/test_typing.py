"""Someone is typing into another window when the reminder comes: every letter reaches that
window, the reminder comes up above it without the focus, takes the focus once the typing pauses,
and only a key pressed once the question can have been read answers it."""

import time

import pytest

from conftest import QUIET_AFTER_WAKE, wait_until
from typing_helpers import LETTER_INTERVAL, LETTERS, TypingTarget, expire_from_the_page, \
    start_hidden_with_one_minute, type_across

FOCUS_AFTER_PAUSE = 1.0  # seconds of no input after which the reminder takes the focus


@pytest.fixture
def target(desktop):
    t = TypingTarget(desktop)
    yield t
    t.close()


def check_typing_across(seen, app, desktop):
    assert seen["letters_received"] == LETTERS
    while_typing = [s for s in seen["samples"] if s[4] and s[0] > seen["mapped"] + 0.1]
    assert while_typing, "the reminder came too late: the typing was over"
    # (time, viewable, active, on top, typing): up, above the target, the target keeps the keys.
    assert all(viewable and not active and on_top for _, viewable, active, on_top, _ in while_typing)
    last_letter = seen["typing_started"] + (len(LETTERS) - 1) * LETTER_INTERVAL
    assert seen["focused"] is not None, "the reminder never took the focus"
    # Sampled every 20 ms or more: a sample may be stamped a little before what it saw.
    assert FOCUS_AFTER_PAUSE - 0.3 <= seen["focused"] - last_letter <= FOCUS_AFTER_PAUSE + 1.5
    assert seen["key_presses"] == 1 and seen["hidden"] is not None, "one key did not hide the reminder"
    assert "critical" not in app.host_stderr().lower()


@pytest.mark.parametrize("desktop", ["openbox", "mutter"], indirect=True)
def test_typing_goes_on_into_its_window_and_the_reminder_takes_the_focus_at_a_pause(app, desktop, target):
    app.hide_from_page()
    target.activate()
    seen = type_across(app, desktop, target, expire_from_the_page)
    check_typing_across(seen, app, desktop)


@pytest.mark.slow
def test_the_same_across_a_real_countdown(start_app, config_home, desktop):
    app, first_tick = start_hidden_with_one_minute(start_app, config_home)
    target = TypingTarget(desktop)
    try:
        # The expiry comes 60 s after the first tick: start typing a second and a half before.
        time.sleep(max(0.0, first_tick + 58.5 - time.monotonic()))
        seen = type_across(app, desktop, target, None)
        assert 1.0 < seen["mapped"] - seen["typing_started"] < 3.0
        check_typing_across(seen, app, desktop)
    finally:
        target.close()


def test_a_key_pressed_in_the_quiet_second_does_not_answer_however_late_it_arrives(app, desktop):
    app.hide_from_page()
    # From 0.3 s after the page is shown again it is kept busy for 1.5 s: a key pressed half a
    # second after the window came up reaches it only once the quiet second is long over.
    app.eval("""document.addEventListener('visibilitychange', () => setTimeout(() => {
                  const end = performance.now() + 1500;
                  while (performance.now() < end);
                }, 300), { once: true });
                return null""")
    time.sleep(FOCUS_AFTER_PAUSE + 0.2)  # no input: the reminder takes the focus at once
    expire_from_the_page(app)
    wait_until(app.in_front, interval=0.01, message="the window in front")
    time.sleep(0.4)
    desktop.x("xdotool", "key", "a")
    time.sleep(1.5 + 0.5)
    assert app.in_front()
    time.sleep(QUIET_AFTER_WAKE)
    desktop.x("xdotool", "key", "b")
    wait_until(lambda: not app.is_viewable(), timeout=3, message="a later key to hide the window")
