"""Samples a rectangle of the screen every 15 ms and reports, per sample, which share of it shows
GTK's default window grey (#f6f5f4); run on the test display.

    screen_sampler.py X Y WIDTH HEIGHT SECONDS

Prints "ready" once it samples; stops after SECONDS or at a line on standard input, taking one last
sample after it read that line, and prints one JSON list of [time.monotonic() of the sample, grey
share] (the clock is the system's, so the caller can compare it with its own).
"""
import json
import select
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

GREY = bytes.fromhex("f6f5f4")


def grey_share(pixbuf):
    data = pixbuf.get_pixels()
    step = pixbuf.get_n_channels()
    total = grey = 0
    # Every 7th pixel is plenty to tell a grey frame from a painted one.
    for offset in range(0, len(data) - 2, step * 7):
        total += 1
        grey += data[offset:offset + 3] == GREY
    return grey / max(total, 1)


def main():
    x, y, width, height, seconds = (int(v) for v in sys.argv[1:6])
    root = Gdk.get_default_root_window()
    samples = []
    print("ready", flush=True)
    start = time.monotonic()
    stopping = False
    while not stopping:
        stopping = time.monotonic() - start >= seconds or bool(select.select([sys.stdin], [], [], 0)[0])
        now = time.monotonic()
        pixbuf = Gdk.pixbuf_get_from_window(root, x, y, width, height)
        samples.append([now, round(grey_share(pixbuf), 3) if pixbuf else 0.0])
        time.sleep(max(0.0, 0.015 - (time.monotonic() - now)))
    print(json.dumps(samples), flush=True)


if __name__ == "__main__":
    main()
