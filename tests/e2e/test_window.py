"""The program starts: its window, its pages and its life when the window is closed."""

import time

from conftest import wait_until


def test_window_appears_centred_frameless_without_taskbar_entry(app, desktop):
    info = wait_until(lambda: app.is_viewable() and app.window_info(), message="the window to map")
    assert (info["width"], info["height"]) == (600, 240)
    assert (info["x"], info["y"]) == ((1920 - 600) // 2, (1080 - 240) // 2)
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
    # Motif hints with the decorations flag set and no decorations: a frameless window.
    hints = desktop.x("xprop", "-id", str(app.xid), "_MOTIF_WM_HINTS").split("=")[1]
    flags, _functions, decorations = [int(v, 0) for v in hints.split(",")[:3]]
    assert flags & 2 and decorations == 0
    wait_until(app.is_active, message="the window to be active")


def test_main_page_shows_inside_the_layout_and_nothing_goes_to_stderr(app):
    assert app.wait_for_page() == "Zelo vay on task?"
    assert app.eval("return !!document.querySelector('.outer-page .inner-page h1')")
    time.sleep(1)
    assert app.stderr() == ""


def test_unknown_path_loaded_afresh_shows_not_found(app):
    app.eval("location.assign('/no/such/page'); return null")
    wait_until(lambda: app.eval("return location.pathname") == "/no/such/page", message="the new document")
    app.wait_for_page()
    assert app.eval("return [document.querySelector('h1').textContent, document.querySelector('p').textContent]") \
        == ["404", "Not Found"]
    assert "Asset `no/such/page` not found; fallback to no/such/page.html" in app.stderr()


def test_links_move_between_pages_without_reloading_the_document(app):
    app.eval("window.__marker = 42; document.querySelector('a[href=\"settings\"]').click(); return null")
    wait_until(lambda: app.eval("return location.pathname") == "/settings", message="the settings route")
    assert app.eval("return window.__marker") == 42
    app.eval("document.querySelector('a[href=\"/\"]').click(); return null")
    wait_until(lambda: app.eval("return document.querySelector('h1')?.textContent") == "Zelo vay on task?",
               message="the main page again")
    assert app.eval("return window.__marker") == 42


def test_navigation_away_from_the_application_origin_is_refused(app):
    app.eval("location.assign('file:///etc/hostname'); return null")
    time.sleep(0.5)
    assert app.eval("return location.href") == "zelo://localhost/"


def test_close_command_leaves_the_process_running(app, desktop):
    app.press_close_keys()
    wait_until(lambda: desktop.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).strip() == "",
               message="the window to close")
    time.sleep(0.5)
    assert app.alive()
