"""The program's window and tray icon on the Win32 backend, under Wine with openbox and an XEmbed
tray host, in the test build zelo-vay-stand-in.exe (a plain area in the web view's place, since
the WebView2 engine cannot run under Wine). Wine shows the Win32 window as an X window and docks
the notification-area icon into the tray host, so sizes, places and states are read on the X side.
"""

from wine_desktop import press_until, wait_for

SCREEN = (1280, 1024)


def hide_with_alt_f4(desktop, program):
    press_until(desktop, program.window, "alt+F4", lambda: not desktop.geometry(program.window)["mapped"],
                "the window to hide")


def assert_off_the_taskbar(desktop, window):
    """Wine tells the window manager to leave a window with an owner off the taskbar from before
    it maps it, and makes it a transient of the owner's X window; the owner is never mapped."""
    properties = desktop.run("xprop", "-id", window, "_NET_WM_STATE", "WM_TRANSIENT_FOR").stdout
    assert "_NET_WM_STATE_SKIP_TASKBAR" in properties, properties
    assert "WM_TRANSIENT_FOR(WINDOW): window id # " in properties, properties
    owner = properties.split("window id # ")[1].split()[0]
    assert not desktop.geometry(owner)["mapped"]


def test_the_window_is_600_by_240_centred_frameless_and_off_the_taskbar(desktop, program):
    place = desktop.geometry(program.window)
    assert (place["width"], place["height"]) == (600, 240)
    assert (place["x"], place["y"]) == ((SCREEN[0] - 600) // 2, (SCREEN[1] - 240) // 2)
    assert_off_the_taskbar(desktop, program.window)
    assert "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" in desktop.run("xprop", "-id", program.window).stdout


def test_the_tray_icon_is_docked_and_a_click_on_it_brings_back_the_window_alt_f4_hid(desktop, program):
    icons = wait_for(desktop.docked_icons, 60, "the tray icon")
    assert len(icons) == 1
    hide_with_alt_f4(desktop, program)
    assert program.process.poll() is None, "Alt+F4 only hides the window while the tray icon exists"

    icon = desktop.geometry(icons[0])
    desktop.run("xdotool", "mousemove", str(icon["x"] + icon["width"] // 2), str(icon["y"] + icon["height"] // 2),
                "click", "1", check=True)
    wait_for(lambda: desktop.geometry(program.window)["mapped"], 60, "the window to come back")
    place = desktop.geometry(program.window)
    assert (place["x"], place["y"], place["width"], place["height"]) == (340, 392, 600, 240)
    assert_off_the_taskbar(desktop, program.window)


def open_menu(desktop, program, icon):
    """Right-clicks the tray icon; the menu's X window (Wine shows it as one of the program's)."""
    desktop.run("xdotool", "mousemove", str(icon["x"] + icon["width"] // 2), str(icon["y"] + icon["height"] // 2),
                "click", "3", check=True)

    def menu():
        found = desktop.run("xdotool", "search", "--onlyvisible", "--classname", "zelo-vay-stand-in.exe").stdout
        for window in found.split():
            place = desktop.geometry(window)
            if window != program.window and place["mapped"] and place["width"] > 40 and place["height"] > 20:
                return window
        return None

    return desktop.geometry(wait_for(menu, 60, "the tray menu"))


def test_quit_in_the_tray_menu_ends_the_program_with_0(desktop, program):
    icon = desktop.geometry(wait_for(desktop.docked_icons, 60, "the tray icon")[0])
    menu = open_menu(desktop, program, icon)
    # Show Window, a separator, Quit: Quit is the last entry, at the menu's bottom.
    desktop.run("xdotool", "mousemove", str(menu["x"] + menu["width"] // 2), str(menu["y"] + menu["height"] - 8),
                "sleep", "0.3", "click", "1", check=True)
    assert program.process.wait(timeout=60) == 0


def test_a_second_copy_shows_the_first_ones_window_and_ends_with_0(desktop, program, tmp_path):
    hide_with_alt_f4(desktop, program)
    second = desktop.run_program_once(tmp_path / "second.log")
    assert second == 0
    wait_for(lambda: desktop.geometry(program.window)["mapped"], 60, "the first copy's window")
    assert program.process.poll() is None
    assert len(desktop.windows_named("Zelo Vay")) == 1
