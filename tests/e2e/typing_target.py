"""A window to type into, standing for the person's work: logs every key press it receives.

    typing_target.py LOG

Prints its X window id once it is on screen, then appends one line per key press to LOG:
"<seconds on the monotonic clock> <key name>", and "<seconds> -sync-" each time another client sets
the property ZELO_SYNC on its window: every key the display sent it before then is in the log.
Ends at SIGTERM.
"""
import signal
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401


def main():
    log = open(sys.argv[1], "a", buffering=1)
    window = Gtk.Window(title="typing target")
    window.set_default_size(900, 700)
    window.add(Gtk.TextView())

    def on_key(_widget, event):
        log.write(f"{time.monotonic():.3f} {Gdk.keyval_name(event.keyval)}\n")
        return False

    def on_property(_widget, event):
        if event.atom.name() == "ZELO_SYNC":
            log.write(f"{time.monotonic():.3f} -sync-\n")
        return False

    window.add_events(Gdk.EventMask.PROPERTY_CHANGE_MASK)
    window.connect("key-press-event", on_key)
    window.connect("property-notify-event", on_property)
    window.connect("map-event", lambda *_: print(window.get_window().get_xid(), flush=True))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
