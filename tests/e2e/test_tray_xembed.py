"""The tray icon in an XEmbed system tray (trayer), used with real clicks."""

import time

import pytest

from conftest import wait_until
from tray_helpers import assert_menu_at_pointer, click, pick_from_menu, popup_menus, trayer  # noqa: F401

pytestmark = pytest.mark.tray


@pytest.fixture
def docked(start_app, trayer):
    app = start_app(notification_area=False)
    app.wait_for_page()
    x, y = trayer.icon_centre(app)
    app.hide_from_page()
    return app, x, y


@pytest.mark.parametrize("clicks", [1, 2], ids=["left click", "double click"])
def test_primary_clicks_show_the_hidden_window_and_never_open_the_menu(docked, clicks):
    app, x, y = docked
    click(app.desktop, x, y, button=1, count=clicks)
    wait_until(app.is_viewable, message="the window to show")
    wait_until(app.is_active, message="the window to be active")
    time.sleep(0.3)
    assert popup_menus(app) == []


def test_primary_press_dragged_off_the_icon_does_nothing(docked):
    app, x, y = docked
    desktop = app.desktop
    desktop.x("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
    desktop.x("xdotool", "mousemove", str(x - 300), str(y - 300), "mouseup", "1")
    time.sleep(0.5)
    assert not app.is_viewable()


def test_right_click_opens_the_menu_at_the_pointer_and_leaves_the_window_hidden(docked):
    app, x, y = docked
    click(app.desktop, x, y, button=3)
    assert_menu_at_pointer(app, x, y)
    time.sleep(0.3)
    assert not app.is_viewable()
    # A click anywhere else closes the menu and picks nothing.
    click(app.desktop, 300, 300)
    wait_until(lambda: popup_menus(app) == [], message="the menu to close")
    time.sleep(0.3)
    assert not app.is_viewable() and app.alive()


def test_show_window_from_the_menu_shows_the_window(docked):
    app, x, y = docked
    click(app.desktop, x, y, button=3)
    pick_from_menu(app, assert_menu_at_pointer(app, x, y), "Show Window")
    wait_until(app.is_viewable, message="the window to show")
    wait_until(app.is_active, message="the window to be active")


def test_quit_from_the_menu_ends_with_status_0(docked):
    app, x, y = docked
    click(app.desktop, x, y, button=3)
    pick_from_menu(app, assert_menu_at_pointer(app, x, y), "Quit")
    assert app.wait_exit() == 0
