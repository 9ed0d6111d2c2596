"""Stays connected to the accessibility bus and follows the focus as a screen reader does: it
hears each focus event, and keeps what it has read of each object in libatspi's cache, which
only the application's events bring up to date. A control relabelled in place without an event
keeps its old name here, as in a reader.

Run with the session bus of the program under test, whose accessibility bus serves that program
alone: `atspi_listener.py`. (The page's objects come from the web engine's own process.) Each line
on standard input is a question, answered by one line of JSON: "focused" asks for the object that
last got the focus, {"name", "role"} (null before any focus event); "all" for every object that
got the focus so far, as [name, role, the role of its parent] in order, read as each event came."""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

last = {"source": None}
history = []


def on_focus(event):
    if event.detail1 and event.source is not None:
        last["source"] = event.source
        parent = event.source.get_parent()
        history.append([event.source.get_name() or "", event.source.get_role_name(),
                        parent.get_role_name() if parent else ""])


def answer(stream, _condition):
    question = stream.readline()
    if not question:
        Atspi.event_quit()
        return False
    if question.strip() == "all":
        print(json.dumps(history), flush=True)
        return True
    source = last["source"]
    try:
        seen = None if source is None else {"name": source.get_name() or "", "role": source.get_role_name()}
    except GLib.Error:  # the object has left the document since
        seen = {"name": "", "role": "gone"}
    print(json.dumps(seen), flush=True)
    return True


Atspi.init()
listener = Atspi.EventListener.new(on_focus)
listener.register("object:state-changed:focused")
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, answer)
print("ready", flush=True)
Atspi.event_main()
