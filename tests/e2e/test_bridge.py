"""Page calls through the host bridge, window operations and drag regions, in the real program."""

import os
import signal
import subprocess
import time

import pytest

from conftest import drag_window, wait_until


def test_show_window_from_the_page_shows_a_hidden_window_and_activates_it(app):
    wait_until(app.is_active, message="the window to be active")
    app.hide_from_page()
    assert app.call_host("show_window", {"ignored": 1}) == {"ok": None}
    wait_until(lambda: app.is_viewable() and app.is_active(), message="the window to be shown and active")


def test_page_can_hide_but_not_show_the_window(app):
    app.hide_from_page()
    refused = app.call_host("plugin:window|show", {"label": "main"})
    assert "window > show" in refused["error"]
    time.sleep(0.3)
    assert not app.is_viewable()


@pytest.mark.parametrize("cmd,args,error", [
    ("no_such_command", {}, "command no_such_command not found"),
    ("plugin:nothing|op", {}, "plugin nothing not found"),
    ("plugin:window|center", {"label": "main"}, "window > center"),
    ("plugin:window|isVisible", {}, "invalid args `label` for command `isVisible`: missing field `label`"),
])
def test_errors_reach_the_page_as_rejections(app, cmd, args, error):
    assert error in app.call_host(cmd, args)["error"]


def test_queries_answer_from_the_real_window(app):
    assert app.call_host("plugin:window|innerSize", {"label": "main"}) == {"ok": {"width": 600, "height": 240}}
    assert app.call_host("plugin:window|isDecorated", {"label": "main"}) == {"ok": False}
    assert app.call_host("plugin:app|version") == {"ok": "1.0.0"}


def test_answers_after_a_reload_find_no_function(app):
    # A reply function removed as by a reload: the late answer must do nothing and break nothing.
    result = app.eval("""
        const ids = [];
        const pending = window.__ZELO__.invoke('show_window');
        for (const key of Object.getOwnPropertyNames(window)) if (/^_\\d+$/.test(key)) { ids.push(key); delete window[key]; }
        await new Promise((r) => setTimeout(r, 300));
        return ids.length;""")
    assert result == 2
    assert app.call_host("plugin:app|name") == {"ok": "Zelo Vay"}


def drag_region_point(app):
    """A point of the main page's drag region outside its heading, in screen coordinates."""
    info = app.window_info()
    return info["x"] + 40, info["y"] + info["height"] // 2


def heading_point(app):
    rect = app.eval("const r = document.querySelector('h1').getBoundingClientRect();"
                    "return [r.left + r.width / 2, r.top + r.height / 2]")
    info = app.window_info()
    return info["x"] + int(rect[0]), info["y"] + int(rect[1])




def double_click(desktop, x, y):
    desktop.x("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")


def test_primary_drag_on_a_drag_region_moves_the_window(app, desktop):
    before = app.window_info()
    x, y = drag_region_point(app)
    drag_window(app, x, y, [(60, 40), (120, 80)])
    after = app.window_info()
    assert (after["x"] - before["x"], after["y"] - before["y"]) == (120, 80)
    # Released: moving the pointer again leaves the window where it is.
    desktop.x("xdotool", "mousemove", "--sync", str(x + 300), str(y + 200))
    time.sleep(0.3)
    assert app.window_info()["x"] == after["x"]


def test_a_quick_click_leaves_the_window_in_place(app, desktop):
    before = app.window_info()
    x, y = drag_region_point(app)
    desktop.x("xdotool", "mousemove", str(x), str(y), "click", "1")
    time.sleep(0.4)
    desktop.x("xdotool", "mousemove", "--sync", str(x + 150), str(y + 100))
    time.sleep(0.4)
    assert (app.window_info()["x"], app.window_info()["y"]) == (before["x"], before["y"])


def test_double_click_on_a_drag_region_maximizes_and_restores(app, desktop):
    double_click(desktop, *drag_region_point(app))
    wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in app.wm_state(), message="the window to maximize")
    time.sleep(0.5)
    double_click(desktop, *drag_region_point(app))
    wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" not in app.wm_state(), message="the window to restore")
    wait_until(lambda: app.window_info()["width"] == 600, message="the original size")


@pytest.mark.parametrize("where,button", [("drag region", "3"), ("heading", "1")])
def test_other_presses_do_not_move_the_window(app, desktop, where, button):
    before = app.window_info()
    x, y = drag_region_point(app) if where == "drag region" else heading_point(app)
    app.eval("window.__presses = 0; document.addEventListener('mousedown', () => window.__presses++); return null")
    # The pointer moves once the page has had the press (not a drag press, so the page's own
    # listeners receive it) and the host has done whatever the page asked for then.
    desktop.x("xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", button)
    wait_until(lambda: app.eval("return window.__presses") == 1, message="the press in the page")
    app.settle_page_calls()
    desktop.x("xdotool", "mousemove", "--sync", str(x + 100), str(y + 60))
    time.sleep(0.3)
    desktop.x("xdotool", "mouseup", button)
    app.settle_page_calls()
    assert (app.window_info()["x"], app.window_info()["y"]) == (before["x"], before["y"])
    assert app.eval("return window.__presses") == 1


def test_show_window_brings_a_visible_window_from_behind_another_application(app, desktop):
    # The start's own activation settles first, so that it cannot come after the other window's:
    # the program knows its window is active (its page has the focus), and the moment in which it
    # looks again and asks the window manager once more, should the window not be active yet, has
    # passed (it is well inside the page's quiet moment).
    wait_until(lambda: app.in_front() and app.eval("return document.hasFocus()"),
               message="the main window in front after the start")
    wait_until(app.quiet_moment_over, message="the start's activation to settle")
    other = subprocess.Popen(["/usr/bin/python3", "-c", """
import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk
w = Gtk.Window(title='another application'); w.set_default_size(800, 600); w.move(560, 240)
w.connect('destroy', Gtk.main_quit); w.show_all(); w.present(); Gtk.main()"""], env=desktop.env)
    try:
        other_window = wait_until(lambda: desktop.x("xdotool", "search", "--name", "^another application$").split(),
                                  message="the other window")[0]
        # The window manager may still hand the focus back once (a request of the program's start
        # that it takes in late): the other window is activated again until the main one stays behind.
        def behind():
            desktop.activate(other_window, message="the other window in front")
            return app.is_viewable() and not app.is_active()

        wait_until(behind, interval=0.3, message="the main window behind the other")
        assert app.call_host("show_window") == {"ok": None}
        wait_until(app.is_active, message="the main window in front")
    finally:
        other.kill()
        other.wait()


def test_store_change_events_reach_a_listening_page(app):
    received = app.eval("""
        const events = [];
        const stop = await window.__ZELO__.listen('store://change', (e) => events.push(JSON.stringify(e)));
        await window.__ZELO__.invoke('plugin:store|set', {path: '.settings.dat', key: 'message', value: 'Hi'});
        await new Promise((r) => setTimeout(r, 100));
        await stop();
        await window.__ZELO__.invoke('plugin:store|delete', {path: '.settings.dat', key: 'message'});
        await new Promise((r) => setTimeout(r, 100));
        return events;""")
    assert received == ['{"event":"store://change","windowLabel":"main",'
                        '"payload":{"path":".settings.dat","key":"message","value":"Hi"}}']


# Every change page script may ask for, with arguments ("close" hides the window while there is a tray).
ENABLED_CHANGES = [
    ("close", {}), ("requestUserAttention", {"value": "critical"}), ("setResizable", {"value": True}), ("maximize", {}),
    ("unmaximize", {}), ("toggleMaximize", {}), ("internalToggleMaximize", {}), ("minimize", {}),
    ("unminimize", {}), ("setAlwaysOnTop", {"value": False}), ("setSize", {"value": {"width": 640, "height": 260}}),
    ("setPosition", {"value": {"x": 100, "y": 100}}), ("setFocus", {}), ("startDragging", {}),
]


def test_no_enabled_window_operation_shows_a_hidden_window(app):
    app.hide_from_page()
    for operation, args in ENABLED_CHANGES:
        answer = app.call_host(f"plugin:window|{operation}", {"label": "main", **args})
        assert "ok" in answer, (operation, answer)
        time.sleep(0.3)
        assert not app.is_viewable(), operation
    assert app.call_host("plugin:window|isVisible", {"label": "main"}) == {"ok": False}


def test_a_window_hidden_after_a_drag_comes_back_where_it_was_without_a_taskbar_button(app, desktop):
    before = app.window_info()
    x, y = drag_region_point(app)
    drag_window(app, x, y, [(-100, -60), (-200, -120)])
    moved = app.window_info()
    assert (moved["x"], moved["y"]) == (before["x"] - 200, before["y"] - 120)
    for _ in range(2):
        app.hide_from_page()
        assert app.call_host("show_window") == {"ok": None}
        wait_until(lambda: app.is_viewable() and app.is_active(), message="the window to be back in front")
        info = app.window_info()
        assert (info["x"], info["y"], info["width"], info["height"]) == \
            (moved["x"], moved["y"], moved["width"], moved["height"])
        assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()


def test_a_minimized_window_stays_minimized(app, desktop):
    wait_until(app.is_active, message="the window to be active")
    desktop.x("xdotool", "windowminimize", "--sync", str(app.xid))
    wait_until(lambda: "_NET_WM_STATE_HIDDEN" in app.wm_state(), message="the window to minimize")
    assert app.call_host("show_window") == {"ok": None}
    time.sleep(0.5)
    assert "_NET_WM_STATE_HIDDEN" in app.wm_state() and not app.is_viewable()
    assert app.call_host("plugin:window|isMinimized", {"label": "main"}) == {"ok": True}


@pytest.mark.parametrize("value,error", [
    ({"width": 1e10, "height": 300}, "field `width` must be a whole number from 1 to 32767, got 10000000000"),
    ({"width": -500, "height": 300}, "field `width` must be a whole number from 1 to 32767, got -500"),
    ({"width": 600.5, "height": 300}, "field `width` must be a whole number from 1 to 32767, got 600.5"),
])
def test_insane_sizes_are_refused(app, value, error):
    answer = app.call_host("plugin:window|setSize", {"label": "main", "value": value})
    assert answer == {"error": f"invalid args `value` for command `setSize`: {error}"}
    assert app.call_host("plugin:window|innerSize", {"label": "main"}) == {"ok": {"width": 600, "height": 240}}


def test_a_huge_size_is_clamped_to_the_monitor_and_the_page_keeps_answering(app):
    assert app.call_host("plugin:window|setSize", {"label": "main", "value": {"width": 30000, "height": 30000}}) \
        == {"ok": None}
    wait_until(lambda: app.window_info()["width"] == 1920, message="the window to grow")
    assert (app.window_info()["width"], app.window_info()["height"]) == (1920, 1080)
    assert app.call_host("plugin:app|name") == {"ok": "Zelo Vay"}


def web_processes(app):
    out = subprocess.run(["pgrep", "-P", str(app.pid), "-f", "WebKitWebProcess"], capture_output=True, text=True)
    return [int(pid) for pid in out.stdout.split()]


def test_a_page_whose_web_process_dies_is_loaded_again(app):
    app.eval("window.__old_page = true; return null")
    [process] = web_processes(app)
    os.kill(process, signal.SIGKILL)
    wait_until(lambda: web_processes(app) not in ([], [process]), message="a new web process")
    assert app.wait_for_page() == "Zelo vay on task?"
    assert app.eval("return window.__old_page ?? false") is False
    assert app.call_host("plugin:app|name") == {"ok": "Zelo Vay"}


def test_a_message_nested_a_million_levels_deep_is_refused_and_the_host_goes_on(app):
    answer = app.eval("""
        const deep = '['.repeat(1000000) + ']'.repeat(1000000);
        return await new Promise((resolve) => {
            window._7001 = (v) => resolve({ ok: v });
            window._7002 = (e) => resolve({ error: e });
            window.webkit.messageHandlers.zelo.postMessage(
                '{"cmd":"show_window","callback":7001,"error":7002,"v":' + deep + '}');
        });""")
    assert answer == {"error": "invalid message: nested deeper than 128 levels"}
    assert app.call_host("plugin:app|name") == {"ok": "Zelo Vay"}
