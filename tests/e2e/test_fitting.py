"""What has to fit in the 600 by 240 window, in the real program with real keys, clicks and wheel
turns: a long question between the corner controls, and a long row of countdown lengths beside
the countdown."""

import json

import pytest

from conftest import store_settings, wait_until
from settings_helpers import click, keys, open_settings, query, type_text

WINDOW = {"left": 0, "top": 0, "right": 600, "bottom": 240}
CORNER_CONTROLS = [".settings-btn", ".close-btn", ".timer-btn", ".timer .time", ".timer-ctrl-btn"]
QUESTION_104 = ("Are you still working on the thing you sat down to do, or did something else pull you "
                "away from it?!!")
ADDRESS = "Read https://example.org/" + "a/very/long/address/" * 5 + "index.html now"
LONG = ("Is this what you meant to be doing? " * 30)[:1000]
SMALLER = "The main page shows it in smaller letters, to fit."


def overlaps(a, b):
    return a["left"] < b["right"] and b["left"] < a["right"] and a["top"] < b["bottom"] and b["top"] < a["bottom"]


def inside(inner, outer):
    return (inner["left"] >= outer["left"] and inner["right"] <= outer["right"]
            and inner["top"] >= outer["top"] and inner["bottom"] <= outer["bottom"])


def question_layout(app):
    """The corner controls' boxes, the question's size, whether it scrolls, and the boxes of the
    lines that show (cut at the top and bottom of the scroll box; full width)."""
    return app.eval(f"""
        const plain = (r) => ({{ left: r.left, top: r.top, right: r.right, bottom: r.bottom }});
        const heading = document.querySelector('.center h1');
        const box = heading.parentElement;
        const clip = plain(box.getBoundingClientRect());
        const range = document.createRange();
        range.selectNodeContents(heading);
        const lines = [...range.getClientRects()]
            .map((r) => ({{ left: r.left, right: r.right, top: Math.max(r.top, clip.top), bottom: Math.min(r.bottom, clip.bottom) }}))
            .filter((r) => r.bottom > r.top);
        const last = [...range.getClientRects()].at(-1);
        return {{
            controls: Object.fromEntries({json.dumps(CORNER_CONTROLS)}.map((s) => [s, plain(document.querySelector(s).getBoundingClientRect())])),
            size: parseFloat(getComputedStyle(heading).fontSize),
            scrolls: box.scrollHeight > box.clientHeight,
            atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 1,
            lastLineShows: last.bottom <= clip.bottom + 0.5,
            lines, clip }};""")


def assert_clear_of_the_controls(layout):
    assert layout["lines"]
    for line in layout["lines"]:
        assert inside(line, WINDOW), line
        for control, box in layout["controls"].items():
            assert not overlaps(line, box), f"{control} under {line}"


def countdown_shown(app):
    wait_until(lambda: app.text(".timer .time"), message="the countdown")


def test_a_long_question_typed_on_the_settings_page_is_told_and_fits_on_the_main_page(app):
    open_settings(app)
    field = query(".settings-section:last-of-type .txtInput")
    click(app, field)
    wait_until(lambda: app.eval(f"return document.activeElement === {field}"), message="the message field focused")
    keys(app, "ctrl+a")
    type_text(app, QUESTION_104, delay_ms=20)
    wait_until(lambda: app.eval(f"return {field}.value") == QUESTION_104, message="every letter in the field")
    wait_until(lambda: app.text("#message-fit-note") == SMALLER, message="the note under the field")
    click(app, query(".back-btn"))
    wait_until(lambda: app.text(".center h1") == QUESTION_104, message="the question on the main page")
    countdown_shown(app)
    layout = question_layout(app)
    assert_clear_of_the_controls(layout)
    assert 16 < layout["size"] < 48 and not layout["scrolls"]


@pytest.mark.parametrize("question, size", [(ADDRESS, 16), (LONG, 16)], ids=["a long address", "1000 letters"])
def test_a_stored_question_too_long_for_the_window_breaks_its_words_and_scrolls_beyond(start_app, config_home,
                                                                                    question, size):
    store_settings(config_home, {"message": question})
    app = start_app()
    wait_until(lambda: app.text(".center h1") == question, message="the stored question")
    app.wait_for_window()
    countdown_shown(app)
    layout = question_layout(app)
    assert_clear_of_the_controls(layout)
    assert layout["size"] == size
    assert layout["scrolls"] == (question == LONG)
    if not layout["scrolls"]:
        return
    # The wheel over the question scrolls it to its last line, which then shows whole.
    clip = layout["clip"]
    info = app.window_info()
    x, y = info["x"] + int((clip["left"] + clip["right"]) / 2), info["y"] + int((clip["top"] + clip["bottom"]) / 2)
    app.desktop.x("xdotool", "mousemove", "--sync", str(x), str(y))

    def scrolled_to_the_end():
        if question_layout(app)["atEnd"]:
            return True
        app.desktop.x("xdotool", "click", "5")
        return False

    wait_until(scrolled_to_the_end, timeout=30, interval=0.2, message="the question scrolled to its end")
    layout = question_layout(app)
    assert layout["lastLineShows"]
    assert_clear_of_the_controls(layout)
    assert app.in_front()  # a wheel turn does not answer the question


# -- many countdown lengths ----------------------------------------------------------------------

# Twenty-nine short lengths and a whole day, the default: the countdown shows its widest text.
LENGTHS = [*range(1, 30), 1440]


def row_layout(app):
    """The box of the lengths' row, the countdown's, and each length's box where it shows (None:
    scrolled away), with whether it shows whole."""
    return app.eval("""
        const plain = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
        const options = [...document.querySelectorAll('.opts .opt')];
        const row = plain(options[0].parentElement.getBoundingClientRect());
        const shown = options.map((option) => {
            const r = plain(option.getBoundingClientRect());
            const whole = r.left >= row.left - 0.5 && r.right <= row.right + 0.5;
            const part = { ...r, left: Math.max(r.left, row.left), right: Math.min(r.right, row.right) };
            return part.right > part.left ? { ...part, whole } : null;
        });
        return { row, timer: plain(document.querySelector('.timer').getBoundingClientRect()), shown };""")


def focused_length(app):
    return app.eval("return document.activeElement.classList.contains('opt') && document.activeElement.textContent.trim()")


def test_thirty_lengths_scroll_beside_the_countdown_and_each_is_picked_by_mouse_and_keyboard(start_app, config_home):
    store_settings(config_home, {"timer-opts": [{"time": t, "isDefault": t == 1440} for t in LENGTHS]})
    app = start_app()
    app.wait_for_page()
    app.wait_for_window()
    wait_until(lambda: "23:59:30" <= (app.text(".timer .time") or "") <= "24:00:00", message="the day-long countdown")
    click(app, query(".timer-btn"))
    wait_until(lambda: app.eval("return document.querySelectorAll('.opts .opt').length") == len(LENGTHS),
               message="the row of lengths")

    layout = row_layout(app)
    assert inside(layout["row"], WINDOW) and not overlaps(layout["row"], layout["timer"])
    assert all(not overlaps(box, layout["timer"]) for box in layout["shown"] if box)
    assert layout["shown"][-1] is None  # the last lengths are scrolled away, not drawn elsewhere

    # The mouse: the wheel over the row brings the 29 into view, and a click picks it.
    row = layout["row"]
    info = app.window_info()
    app.desktop.x("xdotool", "mousemove", "--sync", str(info["x"] + int(row["left"]) + 40),
                  str(info["y"] + int((row["top"] + row["bottom"]) / 2)))

    def shown_whole(index):
        box = row_layout(app)["shown"][index]
        if box and box["whole"]:
            return True
        app.desktop.x("xdotool", "click", "5")
        return False

    # A wheel step moves the row by a few lengths; each step is taken once the last has been seen.
    wait_until(lambda: shown_whole(LENGTHS.index(29)), timeout=30, interval=0.2, message="29 scrolled into view")
    click(app, "[...document.querySelectorAll('.opts .opt')].find((o) => o.textContent.trim() === '29')")
    wait_until(lambda: app.text(".selected-opt").strip() == "29", message="29 picked")
    wait_until(lambda: "28:30" <= (app.text(".timer .time") or "") <= "29:00", message="a 29-minute countdown")

    # The keyboard: from the 29 to the last length, then back to the first, each in view when it
    # has the focus; Enter picks the first.
    wait_until(lambda: focused_length(app) == "29", message="the focus on the clicked length")
    for time_, key in [(1440, "Tab"), *((t, "shift+Tab") for t in reversed(LENGTHS[:-1]))]:
        keys(app, key)
        wait_until(lambda: focused_length(app) == str(time_), message=f"the focus on {time_}")
        assert row_layout(app)["shown"][LENGTHS.index(time_)]["whole"]
    keys(app, "Return")
    wait_until(lambda: app.text(".selected-opt").strip() == "1", message="1 picked")
    wait_until(lambda: "00:30" <= (app.text(".timer .time") or "") <= "01:00", message="a one-minute countdown")
    assert app.in_front()
