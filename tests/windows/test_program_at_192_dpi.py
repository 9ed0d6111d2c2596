"""The window at a DPI of 192 (a scale of 2): 1200 by 480 physical pixels, centred. Wine takes its
DPI from the Wine user's LogPixels value, which this test sets for its own run and removes after.
"""

import pytest

from wine_desktop import Desktop, Program

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


@pytest.fixture
def desktop_at_192_dpi():
    desktop = Desktop(screen="2560x1440")
    desktop.run("wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f",
                check=True)
    yield desktop
    desktop.run("wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f")
    desktop.close()


def test_at_192_dpi_the_window_is_1200_by_480_and_centred(desktop_at_192_dpi, tmp_path):
    program = Program(desktop_at_192_dpi, tmp_path / "program.log")
    try:
        place = desktop_at_192_dpi.geometry(program.window)
        assert (place["width"], place["height"]) == (1200, 480)
        assert (place["x"], place["y"]) == ((2560 - 1200) // 2, (1440 - 480) // 2)
    finally:
        program.stop()
