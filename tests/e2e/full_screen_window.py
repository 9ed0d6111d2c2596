"""A small GTK window that asks the window manager for full screen, for tests.

    full_screen_window.py [normal]

Each line "leave" or "enter" on standard input leaves or enters full screen; "full" or "normal"
is printed each time the window manager has carried a change out, and once at the start (full
screen unless started with "normal"), after the window's X id on the same line: one line at a
time, each an answer to one request.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, GdkX11, Gtk  # noqa: E402, F401  (GdkX11 gives get_xid)


def main():
    start_full = sys.argv[1:] != ["normal"]
    window = Gtk.Window(title="full screen test window" if start_full else "normal test window")
    window.set_default_size(400, 300)
    window.connect("destroy", Gtk.main_quit)
    shown = {"full": None}

    def on_state(_window, event):
        full = bool(event.new_window_state & Gdk.WindowState.FULLSCREEN)
        if full != shown["full"]:
            first = shown["full"] is None
            shown["full"] = full
            print(f"{window.get_window().get_xid()} " if first else "", "full" if full else "normal", sep="",
                  flush=True)

    def on_line(source, _condition):
        line = source.readline()
        if not line:
            Gtk.main_quit()
            return False
        window.unfullscreen() if line.strip() == "leave" else window.fullscreen()
        return True

    window.connect("window-state-event", on_state)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_line)
    if start_full:
        window.fullscreen()
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
