"""Someone types one letter every 150 ms into another window while the reminder comes, steadily
or in words with pauses of 1.1 s and 2 s between them; prints, per window manager and way of
typing, how many letters did not reach their window and how long the question stayed on screen
before a key hid it, and (steady typing) when it took the focus, counted from the last letter.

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
from typing_helpers import (LETTERS, TypingTarget, expire_from_the_page, in_bursts, steady,  # noqa: E402
                            type_across)

TYPING = {"steady": steady, "bursts": in_bursts}


def one_round(desktop, times):
    bus = desktop.bus or SessionBus()
    with tempfile.TemporaryDirectory() as home:
        app = App(desktop, bus, Path(home))
        target = None
        try:
            app.wait_for_page()
            app.wait_for_window()
            app.hide_from_page()
            target = TypingTarget(desktop)
            seen = type_across(app, desktop, target, expire_from_the_page, times)
            last_letter = seen["typing_started"] + times[-1]
            focused = seen["focused"] - last_letter if seen["focused"] is not None else float("nan")
            return seen["letters_lost"], seen["hidden"] - seen["mapped"], focused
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
            for typing, times in TYPING.items():
                results = [one_round(desktop, times()) for _ in range(rounds)]
                name = f"typing.{window_manager}.{typing}"
                lost = [r[0] for r in results]
                shown = [r[1] for r in results]
                focus = [r[2] for r in results]
                print(f"{name}.letters_lost: {statistics.median(lost)} of {len(LETTERS)} (rounds: {lost})")
                print(f"{name}.on_screen_before_hide: {statistics.median(shown):.2f} s "
                      f"(rounds: {[round(s, 2) for s in shown]})")
                if typing == "steady":
                    print(f"{name}.focus_after_last_letter: {statistics.median(focus):.2f} s "
                          f"(rounds: {[round(f, 2) for f in focus]})")
        finally:
            desktop.close()


if __name__ == "__main__":
    main()
