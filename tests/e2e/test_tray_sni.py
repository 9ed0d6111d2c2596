"""The tray icon as a StatusNotifierItem, driven the way a panel's host drives it over D-Bus."""

import json
import time

import pytest

from conftest import fire_unawaited_edits, wait_until
from tray_helpers import Item, assert_menu_at_pointer, item_name, popup_menus, watchers  # noqa: F401

pytestmark = pytest.mark.tray


@pytest.fixture
def sni(start_app, watchers):
    watcher = watchers(host=True)
    app = start_app(notification_area=False)
    wait_until(lambda: watcher.shows(app), message="the item to register")
    app.wait_for_page()
    return app, Item(app), watcher


def test_item_registers_with_the_picture_its_name_and_a_clickable_icon(sni):
    app, item, watcher = sni
    assert watcher.items() == [f"{item_name(app)}/StatusNotifierItem"]
    assert not item.prop("ItemIsMenu")
    assert item.prop("Status") == "Active"
    assert item.prop("Id") == "Zelo-Vay"
    # Named, so that a panel and assistive tools can say what the icon is; no tooltip text while
    # no reminder waits.
    assert item.prop("Title") == "Zelo Vay"
    title, icons, tip_title, tip_text = item.prop("ToolTip")
    assert (title, list(icons), tip_title, tip_text) == ("", [], "Zelo Vay", "")

    # Not installed in the icon theme here: the host draws the pixels, in the sizes trays use.
    assert item.prop("IconName") == ""
    pixmaps = {int(width): bytes(pixels) for width, height, pixels in item.prop("IconPixmap")}
    assert sorted(pixmaps) == [16, 24, 32, 48, 64]
    assert all(len(pixels) == size * size * 4 for size, pixels in pixmaps.items())
    pixels = pixmaps[64]

    def argb(x, y):
        offset = (y * 64 + x) * 4
        return pixels[offset:offset + 4].hex()

    # The dot of the question mark is purple #5b2a86, the bulb yellow #ffd21f, the corner clear:
    # alpha first, then red, green, blue.
    assert argb(32, 44) == "ff5b2a86"
    assert argb(32, 10) == "ffffd21f"
    assert argb(0, 0)[:2] == "00"


def test_activate_shows_the_hidden_window_and_makes_it_active(sni):
    app, item, _ = sni
    app.hide_from_page()
    item.call("Activate", 0, 0)
    wait_until(app.is_viewable, message="the window to show")
    wait_until(app.is_active, message="the window to be active")
    # A host sends one Activate per click of a double click: the repeat changes nothing.
    item.call("Activate", 0, 0)
    time.sleep(0.3)
    assert app.is_viewable() and app.is_active()


def test_secondary_activate_and_scroll_do_nothing(sni):
    app, item, _ = sni
    app.hide_from_page()
    item.call("SecondaryActivate", 0, 0)
    item.call("Scroll", 1, "vertical")
    time.sleep(0.5)
    assert not app.is_viewable()
    assert popup_menus(app) == []


def test_menu_layout_is_show_window_separator_quit(sni):
    _, item, _ = sni
    root, props, children = item.layout()
    assert root == 0 and props.get("children-display") == "submenu"
    assert [props for _, props, _ in children] == [
        {"label": "Show Window", "enabled": True, "visible": True},
        {"type": "separator"},
        {"label": "Quit", "enabled": True, "visible": True},
    ]
    numbers = [number for number, _, _ in children]
    assert len(set(numbers)) == 3 and 0 not in numbers
    assert all(grandchildren == [] for _, _, grandchildren in children)


def test_show_window_in_the_menu_shows_the_hidden_window(sni):
    app, item, _ = sni
    app.hide_from_page()
    item.click("Show Window")
    wait_until(app.is_viewable, message="the window to show")
    wait_until(app.is_active, message="the window to be active")


def test_context_menu_opens_the_menu_at_the_pointer_without_showing_the_window(sni):
    app, item, _ = sni
    app.hide_from_page()
    app.desktop.x("xdotool", "mousemove", "700", "600")
    item.call("ContextMenu", 700, 600)
    assert_menu_at_pointer(app, 700, 600)
    assert not app.is_viewable()
    app.desktop.x("xdotool", "key", "Escape")
    wait_until(lambda: popup_menus(app) == [], message="the menu to close")


def test_quit_answers_the_host_then_ends_with_status_0_keeping_the_last_save(sni):
    app, item, _ = sni
    setting = {"path": ".settings.dat", "key": "message", "value": "Saved before Quit"}
    assert app.call_host("plugin:store|set", setting) == {"ok": None}
    assert app.call_host("plugin:store|save", {"path": ".settings.dat"}) == {"ok": None}
    app.hide_from_page()
    # Raises NoReply if the process ended before answering the host.
    item.click("Quit")
    assert app.wait_exit() == 0
    assert json.loads(app.settings_file().read_text())["message"] == "Saved before Quit"


def test_quit_right_after_unawaited_edits_keeps_the_last_one(start_app, watchers):
    watcher = watchers(host=True)
    for run in range(5):
        app = start_app(notification_area=False)
        wait_until(lambda: watcher.shows(app), message="the item to register")
        app.wait_for_page()
        item = Item(app)
        fire_unawaited_edits(app, f"run {run}")
        item.click("Quit")
        assert app.wait_exit(timeout=30) == 0
        assert json.loads(app.settings_file().read_text())["message"] == f"run {run} edit 50"
        assert app.host_stderr() == ""


def test_a_second_start_shows_the_running_copy_and_ends_with_status_0(start_app, watchers):
    watcher = watchers(host=True)
    first = start_app(notification_area=False)
    wait_until(lambda: watcher.shows(first), message="the first item")
    first.wait_for_page()
    first.hide_from_page()
    second = start_app(notification_area=False)
    assert second.wait_exit() == 0
    wait_until(lambda: first.is_viewable() and first.is_active(), message="the running copy's window in front")
    assert watcher.items() == [f"{item_name(first)}/StatusNotifierItem"]
    assert first.alive() and second.stderr() == ""


def test_show_after_the_close_command_brings_back_the_same_window_and_page(sni):
    app, item, _ = sni
    app.eval("window.__first_page = true; return null")
    window = app.xid
    app.press_close_keys()
    wait_until(lambda: not app.is_viewable(), message="the window to hide")
    assert app.alive()

    item.call("Activate", 0, 0)
    wait_until(lambda: app.is_viewable() and app.is_active(), message="the window in front")
    assert int(app.probe.WindowId()) == window
    assert app.eval("return window.__first_page ?? false") is True
    assert app.window_info()["width"] == 600
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()