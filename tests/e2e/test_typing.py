"""Someone is typing into another window when the reminder comes: every letter reaches that
window, the reminder comes up above it without the focus, takes the focus once the typing pauses,
and only a key pressed once the question can have been read answers it."""

import json
import time

import pytest

from conftest import QUIET_AFTER_WAKE, pressed_in_quiet_moment, store_settings, wait_until
from settings_helpers import click, keys, open_settings, query, type_text
from typing_helpers import LETTERS, TypingTarget, expire_from_the_page, in_bursts, kept_its_pace, \
    start_hidden_with_one_minute, steady, type_across, typed_across_a_reminder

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
    # The pause counts from the last letter as it reached the display, between these two moments.
    last_sent, last_arrived = seen["letters_sent"][-1]
    assert seen["focused"] is not None, "the reminder never took the focus"
    # Sampled every 20 ms or more: a sample may be stamped a little before what it saw.
    assert seen["focused"] - last_sent >= FOCUS_AFTER_PAUSE - 0.3
    assert seen["focused"] - last_arrived <= FOCUS_AFTER_PAUSE + 1.5
    assert seen["returns_in_page"] == 1 and seen["hidden"] is not None, \
        f"one key did not hide the reminder: {seen['key_presses']} pressed, in the page {seen['keys_in_page']}"
    assert "critical" not in app.host_stderr().lower()


def check_typing_in_bursts(seen, app):
    """A letter typed after a pause may answer the question, once it has been on screen a second."""
    assert seen["mapped"] is not None and seen["hidden"] is not None, "the reminder did not come and go"
    assert seen["focused"] is not None, "the reminder never took the focus"
    sent = seen["letters_sent"]
    # It takes the focus at a pause: a second after the last letter before it.
    before_focus = [at for at, done in sent if done < seen["focused"]]
    assert not before_focus or seen["focused"] - before_focus[-1] >= FOCUS_AFTER_PAUSE - 0.3
    # The letter that answers goes to the reminder, and so may those typed until its window is
    # gone (a busy machine takes a while to hide it); none that the typing target had the keys for.
    lost = [i for i, letter in enumerate(LETTERS) if letter not in seen["letters_received"]]
    while_away = [LETTERS[i] for i in lost if not seen["unfocused_until"] < sent[i][1] or not sent[i][0] < seen["hidden_by"]]
    assert not while_away, f"lost while the typing target had the keys: {while_away}; it got {seen['letters_received']}"
    # Between the last look that found it unmapped and the end of the first that found it hidden
    # again lies all the time it was on screen, however far apart the looks were.
    assert seen["hidden_by"] - seen["unmapped_until"] >= QUIET_AFTER_WAKE
    assert "critical" not in app.host_stderr().lower()


TYPING = {
    "steady": (steady, check_typing_across),
    # Pauses just long enough for the reminder to take the focus, the first in its quiet moment.
    "in bursts": (in_bursts, lambda seen, app, desktop: check_typing_in_bursts(seen, app)),
}


@pytest.mark.parametrize("typing", TYPING)
@pytest.mark.parametrize("desktop", ["openbox", "mutter"], indirect=True)
def test_typing_goes_on_into_its_window_and_the_reminder_takes_the_focus_at_a_pause(app, desktop, target, typing):
    times, check = TYPING[typing]
    check(typed_across_a_reminder(app, desktop, target, times), app, desktop)


@pytest.mark.slow
def test_the_same_across_a_real_countdown(start_app, config_home, desktop):
    app, expiry = start_hidden_with_one_minute(start_app, config_home)
    target = TypingTarget(desktop)
    try:
        # Typing from a second and a half before the expiry; typing that lost its pace is tried
        # again at the next one, 61 seconds later.
        for _ in range(3):
            time.sleep(max(0.0, expiry - 1.5 - time.monotonic()))
            seen = type_across(app, desktop, target, None)
            if kept_its_pace(seen, steady()):
                break
            expiry += 61
        else:
            raise AssertionError("the letters never kept their pace")
        # Not before the expiry; check_typing_across finds whether it came while the typing went on.
        assert seen["mapped"] - seen["typing_started"] > 1.0
        check_typing_across(seen, app, desktop)
    finally:
        target.close()


def test_a_key_pressed_in_the_quiet_second_does_not_answer_however_late_it_arrives(app, desktop):
    # From 0.3 s after the page is shown again it is kept busy for 1.5 s: a key pressed half a
    # second after the window came up reaches it only once the quiet second is long over. The
    # page's record of the key says whether it was so; a machine too busy to press it in time is
    # given another try.
    tries = []
    for _ in range(3):
        app.hide_from_page()
        wait_until(lambda: app.eval("return document.hidden"), message="the page to know it is hidden")
        app.record_keys()
        app.eval("""document.addEventListener('visibilitychange', function busy() {
                      if (document.hidden) return;
                      document.removeEventListener('visibilitychange', busy);
                      setTimeout(() => {
                        const end = performance.now() + 1500;
                        while (performance.now() < end);
                      }, 300);
                    });
                    return null""")
        time.sleep(FOCUS_AFTER_PAUSE + 0.2)  # no input: the reminder takes the focus at once
        expire_from_the_page(app)
        wait_until(app.in_front, interval=0.01, message="the window in front")
        time.sleep(0.4)
        desktop.x("xdotool", "key", "a")
        press = app.key_handled("a")
        _, _, arrival, since = press
        tries.append(press)
        if pressed_in_quiet_moment(press) and arrival - since >= QUIET_AFTER_WAKE * 1000:
            break
    else:
        raise AssertionError(f"no key pressed in the quiet second arrived after it: {tries}")
    assert app.in_front()
    wait_until(app.quiet_moment_over, message="the page's quiet moment to pass")
    desktop.x("xdotool", "key", "b")
    wait_until(lambda: not app.is_viewable(), message="a later key to hide the window")


# -- what the window held when it was hidden -------------------------------------------------------

def next_expiry(app):
    """When the running cycle runs out, in monotonic seconds, from the page's next tick."""
    return time.monotonic() + app.next_expiry() - time.time()


def leave_settings_with_the_message_field_focused(app):
    expiry = next_expiry(app)
    question = app.text(".center h1")
    open_settings(app)
    click(app, query(".txtInput"))
    keys(app, "End")
    type_text(app, " now")
    wait_until(lambda: json.loads(app.settings_file().read_text()).get("message") == question + " now",
               message="the edited message saved")
    return expiry


def leave_start_stop_focused(app):
    # Stopped and started again: a new cycle runs, and its button keeps the focus.
    for title in ("Stop Timer", "Start Timer"):
        click(app, query(f'.timer-ctrl-btn[title="{title}"]'))
        wait_until(lambda: app.eval("return document.activeElement.className").startswith("timer-ctrl-btn"),
                   message="the focus on start/stop")
    return next_expiry(app)


@pytest.mark.slow
@pytest.mark.parametrize("leave", [leave_settings_with_the_message_field_focused, leave_start_stop_focused],
                         ids=["settings page, message field", "main page, start/stop"])
def test_the_countdown_brings_back_the_question_wherever_the_hidden_window_was_left(start_app, config_home, desktop,
                                                                                    leave):
    store_settings(config_home, {"timer-opts": [{"time": 1, "isDefault": True}]})
    app = start_app()
    app.wait_for_page()
    app.wait_for_window()
    # Typing that lost its pace is tried again from the start, with the window shown again.
    for _ in range(3):
        wait_until(app.is_active, message="the window to be active")
        expiry = leave(app)
        desktop.x("xdotool", "key", "alt+F4")
        wait_until(lambda: not app.is_viewable(), message="Alt+F4 to hide the window")
        file = app.settings_file()
        before = (file.read_bytes(), file.stat().st_mtime_ns)
        target = TypingTarget(desktop)
        try:
            # Typing from a second and a half before the expiry.
            time.sleep(max(0.0, expiry - 1.5 - time.monotonic()))
            seen = type_across(app, desktop, target, None)
        finally:
            target.close()
        if kept_its_pace(seen, steady()):
            break
        if app.is_viewable():
            app.hide_from_page()
        app.call_host("show_window")
    else:
        raise AssertionError("the letters never kept their pace")

    # Shown on the main page, with nothing focused while the window does not have the keyboard
    # focus (a screen reader would speak the question in the middle of the person's typing); the
    # question takes the focus with the window, and the key answers it.
    assert seen["page_when_shown"] == ["/", None]
    check_typing_across(seen, app, desktop)
    assert app.eval("return document.activeElement?.id") == "question"
    assert (file.read_bytes(), file.stat().st_mtime_ns) == before
    assert app.eval("return document.querySelector('.timer-ctrl-btn').title") == "Stop Timer"
