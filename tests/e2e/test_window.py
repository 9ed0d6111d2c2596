"""The program starts: its window, its pages and its life when the window is closed."""

import json
import subprocess
import time
from pathlib import Path

import pytest

from conftest import store_settings, wait_until
from typing_helpers import TypingTarget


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


def close_by(app, how):
    """The system's close command on the window in front: from the keyboard or from a client."""
    wait_until(app.in_front, message="the window in front")
    if how == "alt+F4":
        app.press_close_keys()
    else:
        app.desktop.x("wmctrl", "-i", "-c", hex(app.xid))


@pytest.mark.parametrize("page", ["/", "/settings"])
@pytest.mark.parametrize("how", ["alt+F4", "wmctrl"])
def test_the_close_command_hides_the_window_and_the_page_lives_on(app, how, page):
    if page == "/settings":
        app.open_settings()
    app.eval("window.__marker = 42; return null")
    window = app.xid
    close_by(app, how)
    wait_until(lambda: not app.is_viewable(), message="the window to hide")
    wait_until(lambda: app.eval("return document.hidden"), message="the page to know it is hidden")
    # The countdown's own call brings the same window back with the same document, on the main
    # page with the question, as every show from hidden does.
    assert app.call_host("show_window") == {"ok": None}
    wait_until(app.in_front, message="the window back in front")
    assert int(app.probe.WindowId()) == window
    wait_until(lambda: app.eval("return [location.pathname, window.__marker]") == ["/", 42],
               message="the main page in the same document")
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
    assert app.host_stderr() == ""


@pytest.mark.slow
def test_after_the_close_command_the_countdown_brings_the_reminder_back(start_app, config_home):
    store_settings(config_home, {"timer-opts": [{"time": 1, "isDefault": True}]})
    app = start_app()
    app.wait_for_page()
    expiry = app.next_expiry()  # by the page's own clock
    close_by(app, "wmctrl")
    wait_until(lambda: not app.is_viewable(), message="the window to hide")
    wait_until(app.in_front, timeout=70, interval=0.05, message="the reminder to come back")
    assert abs(app.on_screen_since() - expiry) <= 2
    assert app.host_stderr() == ""


def test_another_client_destroying_the_window_hides_it_and_the_page_lives_on(app, desktop):
    app.open_settings()
    # The page changes every frame, so GTK is drawing into the window when it is destroyed: the
    # server then refuses requests the program sent before it heard of the destruction.
    app.eval("""window.__marker = 42;
                (function pulse(t) { document.body.style.opacity = 0.9 + 0.1 * Math.sin(t / 50);
                                     requestAnimationFrame(pulse); })(0);
                return null""")
    for _ in range(3):
        old = app.xid
        desktop.x("xdotool", "windowclose", str(old))
        wait_until(lambda: int(app.probe.WindowId()) not in (0, old), message="a new native window")
        app.refresh_xid()
        time.sleep(0.5)
        assert not app.is_viewable()
        assert app.call_host("show_window") == {"ok": None}
        wait_until(app.in_front, message="the window back in front")
    info = app.window_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ((1920 - 600) // 2, (1080 - 240) // 2, 600, 240)
    assert "_NET_WM_STATE_SKIP_TASKBAR" in app.wm_state()
    # The same document, turned to the question as every show from hidden turns it.
    wait_until(lambda: app.eval("return [location.pathname, window.__marker]") == ["/", 42],
               message="the main page in the same document")
    assert app.stderr() == ""


def grey_samples(desktop, start):
    """Starts the program with `start` while the window's screen area is sampled every 15 ms,
    from before the window is mapped until after its page shows; returns the app and the samples
    that show GTK's grey over a tenth of the area."""
    sampler = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).with_name("screen_sampler.py")),
                                "660", "420", "600", "240", "120"],
                               env=desktop.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    assert sampler.stdout.readline() == "ready\n"
    app = start()
    mapped = wait_until(lambda: app.is_viewable() and time.monotonic(), interval=0.01, message="the window mapped")
    app.wait_for_window()
    shown = time.monotonic()
    # The sampler takes one more sample after it reads this line, so the last one is after `shown`.
    sampler.stdin.write("stop\n")
    sampler.stdin.close()
    samples = json.loads(sampler.stdout.readline())
    sampler.wait(timeout=10)
    assert samples[0][0] < mapped and samples[-1][0] >= shown, "samples from before the map to after the page showed"
    return app, [s for s in samples if s[1] > 0.1]


def test_the_window_never_shows_an_empty_grey_frame(start_app, desktop):
    app, grey = grey_samples(desktop, start_app)
    assert grey == []
    assert app.is_viewable() and app.wait_for_page() == "Zelo vay on task?"
    # The same for the native window made after another client destroyed the first.
    wait_until(app.is_active, message="the window to be active")
    closed = app.xid
    desktop.x("xdotool", "windowclose", str(closed))
    wait_until(lambda: desktop.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).strip() == "",
               message="the window to close")

    def show_again():
        app.bus.connection.get_object("org.zelovay.ZeloVay", "/org/zelovay/ZeloVay").ShowWindow(
            dbus_interface="org.zelovay.ZeloVay")
        wait_until(lambda: int(app.probe.WindowId()) not in (0, closed), message="a new native window")
        app.refresh_xid()
        return app

    _, grey = grey_samples(desktop, show_again)
    assert grey == []


def start_steps(app):
    """The steps the start has reached, each with its moment in seconds (the program's clock)."""
    return {str(name): int(at) / 1e6 for name, at in app.probe.StartSteps()}


REVEAL_CEILING = 2.0  # seconds from the window's making after which it is mapped whatever the page says


def test_a_page_without_text_is_mapped_once_its_shell_is_laid_out(start_app, config_home):
    """An empty question is allowed; the window must not wait for text (the countdown's text
    shows only once the window is visible), nor for the ceiling of two seconds after the window
    was made, before it is mapped. The start reports its steps: the page's word that it is laid
    out, then the map, both before the ceiling. A start too slow to lay the page out before the
    ceiling cannot show the difference and is tried again, as is one that did, but whose window
    manager was then too slow to map the window before the ceiling."""
    store_settings(config_home, {"message": ""})
    tries = []
    for _ in range(3):
        app = start_app()
        mapped = wait_until(lambda: start_steps(app).get("mapped"), message="the window to be mapped")
        laid_out = wait_until(lambda: start_steps(app).get("page_laid_out"), message="the page to say it is laid out")
        ceiling = start_steps(app)["window_made"] + REVEAL_CEILING
        assert laid_out <= mapped, "mapped before the page was laid out"
        tries.append((round(ceiling - laid_out, 2), round(ceiling - mapped, 2)))
        if laid_out < ceiling and mapped < ceiling:
            break
        app.stop()
    else:
        raise AssertionError(f"never mapped before the ceiling (seconds before it: laid out, mapped): {tries}")
    assert app.eval("return !!document.querySelector('.outer-page .close-btn') && document.body.innerText.trim()") == ""


def desktop_idle_ms(desktop):
    monitor = desktop.bus.connection.get_object("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core")
    return int(monitor.GetIdletime(dbus_interface="org.gnome.Mutter.IdleMonitor"))


@pytest.mark.parametrize("desktop", ["mutter"], indirect=True)
def test_a_reminder_after_a_pause_comes_on_top_of_the_window_that_had_the_focus(app, desktop):
    # mutter maps a utility window below the focused one even as it gives it the focus.
    target = TypingTarget(desktop)
    try:
        for _ in range(2):
            app.hide_from_page()
            target.activate()
            # No input for longer than a typing pause: the reminder takes the focus as it comes.
            wait_until(lambda: desktop_idle_ms(desktop) > 1500, message="a pause in the input")
            app.call_host("show_window")
            wait_until(lambda: app.in_front() and desktop.stacking()[-1:] == [app.xid],
                       message="the reminder in front, on top of the other window")
    finally:
        target.close()
