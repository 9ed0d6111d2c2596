"""Someone types one letter every 150 ms into another window while the reminder comes; prints,
per window manager, how many letters did not reach their window and how long the question stayed
on screen before a key hid it, and when it took the focus, counted from the last letter.

    ZELO_BUILD_DIR=build /usr/bin/python3 scripts/typing-bench.py [ROUNDS]

Each round: the window hidden, typing starts, the reminder comes one second in (the page calls
show_window as the countdown does), the typing goes on for the rest of 26 letters; once the
window has the focus, Return is pressed (if a typed letter has not hidden it already).
"""
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from conftest import App, Desktop, SessionBus  # noqa: E402
from typing_helpers import LETTER_INTERVAL, LETTERS, TypingTarget, expire_from_the_page, type_across  # noqa: E402


def one_round(desktop):
    bus = desktop.bus or SessionBus()
    with tempfile.TemporaryDirectory() as home:
        app = App(desktop, bus, Path(home))
        target = None
        try:
            app.wait_for_page()
            app.wait_for_window()
            app.hide_from_page()
            target = TypingTarget(desktop)
            seen = type_across(app, desktop, target, expire_from_the_page)
            last_letter = seen["typing_started"] + (len(LETTERS) - 1) * LETTER_INTERVAL
            return seen["letters_lost"], seen["hidden"] - seen["mapped"], seen["focused"] - last_letter
        finally:
            if target:
                target.close()
            app.stop()
            if not desktop.bus:
                bus.close()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    for window_manager in ("openbox", "mutter"):
        desktop = Desktop(window_manager)
        try:
            results = [one_round(desktop) for _ in range(rounds)]
        finally:
            desktop.close()
        lost = [r[0] for r in results]
        shown = [r[1] for r in results]
        focus = [r[2] for r in results]
        print(f"typing.{window_manager}.letters_lost: {statistics.median(lost)} of {len(LETTERS)} "
              f"(rounds: {lost})")
        print(f"typing.{window_manager}.on_screen_before_hide: {statistics.median(shown):.2f} s "
              f"(rounds: {[round(s, 2) for s in shown]})")
        print(f"typing.{window_manager}.focus_after_last_letter: {statistics.median(focus):.2f} s "
              f"(rounds: {[round(f, 2) for f in focus]})")


if __name__ == "__main__":
    main()
