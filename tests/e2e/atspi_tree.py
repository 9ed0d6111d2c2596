"""Prints the accessibility tree of one process as JSON, read through AT-SPI.

Run with the session bus of the program under test: `atspi_tree.py PID`. Each node is an object
with its role, name, description, states and children; the window's node comes first. The tree
is read in a process of its own because an AT-SPI client stays bound to the first bus it meets.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = {
    Atspi.StateType.FOCUSED: "focused",
    Atspi.StateType.FOCUSABLE: "focusable",
    Atspi.StateType.PRESSED: "pressed",
    Atspi.StateType.CHECKED: "checked",
    Atspi.StateType.EXPANDED: "expanded",
    Atspi.StateType.SELECTED: "selected",
    Atspi.StateType.INVALID_ENTRY: "invalid",
    Atspi.StateType.SHOWING: "showing",
    Atspi.StateType.ACTIVE: "active",
}


def node(accessible, depth=0):
    states = accessible.get_state_set()
    children = []
    if depth < 40:
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                children.append(node(child, depth + 1))
    attributes = {}
    try:
        attributes = dict(accessible.get_attributes() or {})
    except Exception:  # some objects have no attributes
        pass
    return {
        "role": accessible.get_role_name(),
        "name": accessible.get_name() or "",
        "description": accessible.get_description() or "",
        "states": sorted(name for state, name in STATES.items() if states.contains(state)),
        "attributes": attributes,
        "children": children,
    }


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            print(json.dumps(node(app)))
            return
    print("null")


if __name__ == "__main__":
    main()
