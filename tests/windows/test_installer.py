"""The per-user installer zelo-vay-setup.exe and its uninstaller, run silently (/S) under Wine.

The files are read in the Wine prefix, the registry with `wine reg query`. The uninstaller copies
itself to the temporary folder, starts that copy and ends at once, so the tests wait for the copy
too before they look.
"""

import getpass
import pathlib
import re
import shutil
import subprocess

import pytest

from wine_desktop import BUILD, PREFIX, Program, press_until, program_folders, wait_for

USER_DIR = PREFIX / "drive_c" / "users" / getpass.getuser()
INSTALL_DIR = USER_DIR / "AppData" / "Local" / "Programs" / "Zelo Vay"
INSTALL_DIR_WINDOWS = rf"C:\users\{getpass.getuser()}\AppData\Local\Programs\Zelo Vay"
SHORTCUT = USER_DIR / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Zelo Vay.lnk"
SETTINGS = USER_DIR / "AppData" / "Roaming" / "Zelo-Vay" / ".settings.dat"
ENGINE_DATA = USER_DIR / "AppData" / "Local" / "Zelo-Vay" / "WebView2"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelo-Vay"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
INSTALLED_FILES = ("zelo-vay.exe", "WebView2Loader.dll", "uninstall.exe")


@pytest.fixture
def wine(desktop):
    """Runs a Windows command on the test desktop to its end; winemenubuilder is off, so that the
    shortcut puts no menu entry on the Linux side."""
    env = dict(desktop.env, WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")

    def run(*command, timeout=120):
        return subprocess.run(["wine", *command], env=env, capture_output=True, text=True, timeout=timeout)

    return run


def registry_values(wine, key):
    """The values under the key as {name: (type, data)}; None when the key is missing."""
    result = wine("reg", "query", key)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        found = re.match(r"^\s+(.+?)\s+(REG_\w+)\s+(.*)$", line)
        if found:
            values[found[1]] = (found[2], found[3].strip())
    return values


def temporary_uninstaller_copies():
    """Processes of this Wine prefix started from the uninstaller's copy in the temporary folder."""
    copies = []
    for proc in pathlib.Path("/proc").iterdir():
        try:
            command = (proc / "cmdline").read_bytes()
            environment = (proc / "environ").read_bytes()
        except (OSError, ValueError):
            continue
        if b"~nsu" in command and f"WINEPREFIX={PREFIX}".encode() in environment.split(b"\0"):
            copies.append(proc.name)
    return copies


def uninstall(wine):
    """Runs the quiet uninstall command the entry lists, and waits for the copy it starts."""
    # By its Windows path, as the list runs it: the uninstaller compares paths in that form.
    assert wine(rf"{INSTALL_DIR_WINDOWS}\uninstall.exe", "/S").returncode == 0
    wait_for(lambda: not temporary_uninstaller_copies(), 120, "the uninstaller's copy to end")


def install(wine):
    return wine(str(BUILD / "zelo-vay-setup.exe"), "/S").returncode


@pytest.fixture
def installed(wine):
    assert install(wine) == 0
    yield
    if (INSTALL_DIR / "uninstall.exe").exists():
        uninstall(wine)
    for folder in program_folders():
        shutil.rmtree(folder)
    wine("reg", "delete", RUN_KEY, "/v", "Zelo Vay", "/f")


def test_a_silent_install_puts_the_program_its_shortcut_and_its_entry_in_place(installed, wine):
    for name in INSTALLED_FILES:
        assert (INSTALL_DIR / name).is_file(), name
    assert (INSTALL_DIR / "zelo-vay.exe").read_bytes() == (BUILD / "zelo-vay.exe").read_bytes()
    assert (INSTALL_DIR / "WebView2Loader.dll").read_bytes() == (BUILD / "WebView2Loader.dll").read_bytes()
    assert SHORTCUT.is_file()

    entry = registry_values(wine, UNINSTALL_KEY)
    assert entry is not None, "no entry in the installed-programs list"
    uninstaller = rf"{INSTALL_DIR_WINDOWS}\uninstall.exe"
    for name, value in {
        "DisplayName": ("REG_SZ", "Zelo Vay"),
        "DisplayVersion": ("REG_SZ", "1.0.0"),
        "DisplayIcon": ("REG_SZ", rf"{INSTALL_DIR_WINDOWS}\zelo-vay.exe,0"),
        "InstallLocation": ("REG_SZ", INSTALL_DIR_WINDOWS),
        "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
        "QuietUninstallString": ("REG_SZ", f'"{uninstaller}" /S'),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }.items():
        assert entry.get(name) == value, name
    kind, size = entry["EstimatedSize"]
    on_disk = sum((INSTALL_DIR / name).stat().st_size for name in INSTALLED_FILES) // 1024
    assert kind == "REG_DWORD" and abs(int(size, 16) - on_disk) <= 4


def test_the_installed_program_starts(installed, desktop):
    # Wine has no WebView2 Runtime: the installed program shows its one message box about it.
    program = subprocess.Popen(["wine", str(INSTALL_DIR / "zelo-vay.exe")], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        box = wait_for(lambda: desktop.windows_named("Zelo Vay"), 120, "the program's message box")
        press_until(desktop, box[0], "Return", lambda: program.poll() is not None,
                    "the program to end once its message box was closed")
        assert program.returncode == 1
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


@pytest.mark.parametrize("run_value, removed", [
    (f'"{INSTALL_DIR_WINDOWS}\\zelo-vay.exe"', True),
    (r'"D:\elsewhere\zelo-vay.exe"', False),
], ids=["this copy starts at login", "another copy starts at login"])
def test_a_silent_uninstall_removes_what_was_installed_and_keeps_the_settings(installed, wine, run_value, removed):
    SETTINGS.parent.mkdir(parents=True, exist_ok=True)
    SETTINGS.write_text('{"message":"kept"}')
    (ENGINE_DATA / "EBWebView").mkdir(parents=True, exist_ok=True)
    (ENGINE_DATA / "EBWebView" / "Local State").write_text("{}")
    assert wine("reg", "add", RUN_KEY, "/v", "Zelo Vay", "/t", "REG_SZ", "/d", run_value, "/f").returncode == 0

    uninstall(wine)

    assert not INSTALL_DIR.exists()
    assert not SHORTCUT.exists()
    assert registry_values(wine, UNINSTALL_KEY) is None
    run_value_left = wine("reg", "query", RUN_KEY, "/v", "Zelo Vay").returncode == 0
    assert run_value_left != removed
    assert SETTINGS.read_text() == '{"message":"kept"}'
    assert not ENGINE_DATA.exists()


def test_neither_installs_nor_uninstalls_under_a_running_copy(desktop, wine, tmp_path):
    program = Program(desktop, tmp_path / "program.log")
    try:
        assert install(wine) == 2
        assert not INSTALL_DIR.exists()
    finally:
        program.stop()

    assert install(wine) == 0
    program = Program(desktop, tmp_path / "program.log")
    try:
        uninstall(wine)
        assert all((INSTALL_DIR / name).is_file() for name in INSTALLED_FILES)
        assert registry_values(wine, UNINSTALL_KEY) is not None
    finally:
        program.stop()
        uninstall(wine)
    assert not INSTALL_DIR.exists()
