"""Real input on the pages: clicks at an element's middle, keys, and pixels of the screen."""

import json
import re

from conftest import wait_until


def element_point(app, element):
    """Screen point at the middle of `element` (a script expression), scrolled into view first;
    waits for the element, which the page may still be drawing."""
    wait_until(lambda: app.eval(f"return !!({element})"), message=f"{element} in the page")
    x, y = app.eval(f"""
        const el = {element};
        el.scrollIntoView({{ block: 'nearest' }});
        const r = el.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];""")
    info = app.window_info()
    return info["x"] + int(x), info["y"] + int(y)


def click(app, element):
    x, y = element_point(app, element)
    app.desktop.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")


def query(selector):
    return f"document.querySelector({json.dumps(selector)})"


def by_text(selector, text):
    return (f"[...document.querySelectorAll({json.dumps(selector)})]"
            f".find((el) => el.textContent.trim() === {json.dumps(text)})")


def keys(app, *names):
    app.desktop.x("xdotool", "key", "--delay", "60", *names)


def type_text(app, text, delay_ms=60):
    app.desktop.x("xdotool", "type", "--delay", str(delay_ms), text)


def open_settings(app):
    """The gear on the main page, clicked for real; waits for the settings page."""
    click(app, query(".settings-btn"))
    wait_until(lambda: app.eval("return !!document.querySelector('.scroller .page')"), message="the settings page")
    wait_until(app.is_active, message="the window to be active")


def screen_pixel(app, x, y):
    """The colour "#rrggbb" of the screen at the window point (x, y)."""
    info = app.window_info()
    out = app.desktop.x("import", "-window", "root", "-crop", f"1x1+{info['x'] + x}+{info['y'] + y}",
                        "-depth", "8", "txt:-")
    return "#" + re.search(r"#([0-9A-Fa-f]{6})", out).group(1).lower()


def choose_color_mode(app, label):
    """Opens the colour-mode selector and picks `label` from its menu."""
    click(app, query(".selector"))
    click(app, by_text(".selectorMenu .opt", label))
    wait_until(lambda: app.eval("return document.querySelector('.selector .selected').textContent") == label,
               message=f"{label} in the selector")


# A point of the window where only the page background shows on the settings page and on the
# main page: right of the header's title, left of the close button.
BACKGROUND_POINT = (420, 40)


def settings(app):
    return json.loads(app.settings_file().read_text()) if app.settings_file().exists() else {}
