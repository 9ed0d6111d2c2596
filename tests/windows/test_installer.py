"""The per-user installer zelo-vay-setup.exe and its uninstaller, run silently (/S) under Wine.

The files are read in the Wine prefix, the registry with `wine reg query`. The uninstaller copies
itself to the temporary folder, starts that copy and ends at once, so the tests wait for the copy
too before they look; run with _?=FOLDER it works in place and ends with its status instead.

Wine has one account, so the refusal of a setup started with another account's rights is not
shown here (docs/windows-checklist.md).
"""

import getpass
import os
import pathlib
import re
import shutil
import subprocess

import pytest

from wine_desktop import (BUILD, PREFIX, Program, close_box_expecting_status_1, killed_at_the_end, program_folders,
                          wait_for)

SOURCE = pathlib.Path(__file__).resolve().parents[2]
USER_DIR = PREFIX / "drive_c" / "users" / getpass.getuser()
INSTALL_DIR = USER_DIR / "AppData" / "Local" / "Programs" / "Zelo Vay"
INSTALL_DIR_WINDOWS = rf"C:\users\{getpass.getuser()}\AppData\Local\Programs\Zelo Vay"
SHORTCUT = USER_DIR / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Zelo Vay.lnk"
SETTINGS = USER_DIR / "AppData" / "Roaming" / "Zelo-Vay" / ".settings.dat"
ENGINE_DATA = USER_DIR / "AppData" / "Local" / "Zelo-Vay" / "WebView2"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelo-Vay"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
APPROVED_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
TURNED_OFF = "030000001032547698badc01"  # Task Manager's switch, off since a moment of 2016
INSTALLED_FILES = ("zelo-vay.exe", "WebView2Loader.dll", "uninstall.exe")


@pytest.fixture
def wine(desktop):
    """Runs a Windows command on the test desktop to its end; winemenubuilder is off, so that the
    shortcut puts no menu entry on the Linux side."""
    env = dict(desktop.env, WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")

    def run(*command, timeout=120):
        return subprocess.run(["wine", *command], env=env, capture_output=True, text=True, timeout=timeout)

    return run


@pytest.fixture(autouse=True)
def setup_sees_windows_10(wine):
    """The test prefix says Windows 7, which the installer refuses: Wine tells the installer, by
    its file name, the Windows 10 it is made for."""
    key = r"HKCU\Software\Wine\AppDefaults\zelo-vay-setup.exe"
    assert wine("reg", "add", key, "/v", "Version", "/d", "win10", "/f").returncode == 0
    yield
    wine("reg", "delete", key, "/f")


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
    wine("reg", "delete", APPROVED_KEY, "/v", "Zelo Vay", "/f")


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
    with killed_at_the_end(program):
        box = wait_for(lambda: desktop.windows_named("Zelo Vay"), 120, "the program's message box")
        close_box_expecting_status_1(desktop, box[0], program)


def short_install_dir(wine):
    """The install folder in its 8.3 spelling, as `dir /x` lists the folder's short name."""
    listing = wine("cmd", "/c", "dir", "/x", INSTALL_DIR_WINDOWS.rsplit("\\", 1)[0]).stdout
    short = re.search(r"<DIR>\s+(\S+)\s+Zelo Vay\s*$", listing, re.MULTILINE)
    assert short, listing
    return INSTALL_DIR_WINDOWS.rsplit("\\", 1)[0] + "\\" + short[1]


# The start-at-login value, by how it is spelt; whether it starts this copy.
RUN_VALUES = {
    "as the program writes it": (lambda wine: f'"{INSTALL_DIR_WINDOWS}\\zelo-vay.exe"', "REG_SZ", True),
    "in 8.3 spelling": (lambda wine: f"{short_install_dir(wine)}\\zelo-vay.exe", "REG_SZ", True),
    "another case, forward slashes and ..": (
        lambda wine: (INSTALL_DIR_WINDOWS.lower().replace("\\", "/") + "/../Zelo Vay/ZELO-VAY.EXE"), "REG_SZ", True),
    "through %LOCALAPPDATA%": (
        lambda wine: r'"%LOCALAPPDATA%\Programs\Zelo Vay\zelo-vay.exe" --hidden', "REG_EXPAND_SZ", True),
    "another copy": (lambda wine: r'"D:\elsewhere\zelo-vay.exe"', "REG_SZ", False),
    "none, with Windows' switch left behind": (None, None, True),
}


@pytest.mark.parametrize("case", RUN_VALUES.keys())
def test_a_silent_uninstall_removes_what_was_installed_and_keeps_the_settings(installed, wine, case):
    spelling, kind, ours = RUN_VALUES[case]
    SETTINGS.parent.mkdir(parents=True, exist_ok=True)
    SETTINGS.write_text('{"message":"kept"}')
    (ENGINE_DATA / "EBWebView").mkdir(parents=True, exist_ok=True)
    (ENGINE_DATA / "EBWebView" / "Local State").write_text("{}")
    if spelling:
        assert wine("reg", "add", RUN_KEY, "/v", "Zelo Vay", "/t", kind, "/d", spelling(wine), "/f").returncode == 0
    assert wine("reg", "add", APPROVED_KEY, "/v", "Zelo Vay", "/t", "REG_BINARY", "/d", TURNED_OFF,
                "/f").returncode == 0

    uninstall(wine)

    assert not INSTALL_DIR.exists()
    assert not SHORTCUT.exists()
    assert registry_values(wine, UNINSTALL_KEY) is None
    run_value_left = wine("reg", "query", RUN_KEY, "/v", "Zelo Vay").returncode == 0
    assert run_value_left == (spelling is not None and not ours)
    switch_left = wine("reg", "query", APPROVED_KEY, "/v", "Zelo Vay").returncode == 0
    assert switch_left == (not ours), "Windows' switch goes with the value it belongs to"
    assert SETTINGS.read_text() == '{"message":"kept"}'
    assert not ENGINE_DATA.exists()


class HeldFile:
    """A file in the web engine's folder that a process holds open, as the engine's processes do
    for a moment after the program has ended."""

    def __init__(self, desktop):
        (ENGINE_DATA / "EBWebView").mkdir(parents=True, exist_ok=True)
        windows_path = rf"C:\users\{getpass.getuser()}\AppData\Local\Zelo-Vay\WebView2\EBWebView\lockfile"
        self.process = subprocess.Popen(["wine", str(BUILD / "hold_file.exe"), windows_path], env=desktop.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        assert self.process.stdout.readline().strip() == "holding"

    def release(self):
        """Lets go of the file once the holder has ended."""
        self.process.stdin.close()
        assert self.process.wait(timeout=120) == 0


def test_the_uninstaller_waits_for_the_engines_processes_to_let_go_of_its_folder(installed, desktop, wine):
    held = HeldFile(desktop)
    try:
        # Not waited for here: the uninstaller's copy would keep captured output open until it ends.
        subprocess.run(["wine", rf"{INSTALL_DIR_WINDOWS}\uninstall.exe", "/S"], env=desktop.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        wait_for(lambda: not INSTALL_DIR.exists(), 120, "the program's folder to go")
        assert ENGINE_DATA.exists(), "the engine's folder stays while a process holds a file in it"
    finally:
        held.release()
    wait_for(lambda: not temporary_uninstaller_copies(), 120, "the uninstaller's copy to end")
    assert not ENGINE_DATA.exists()


def test_the_uninstaller_says_so_when_the_engine_keeps_holding_its_folder(installed, desktop, wine):
    held = HeldFile(desktop)
    try:
        # In place, so that its status comes back; the folder in its 8.3 spelling, since the
        # uninstaller reads _?= only unquoted: everything else is removed.
        done = wine(rf"{INSTALL_DIR_WINDOWS}\uninstall.exe", "/S", f"_?={short_install_dir(wine)}")
        assert done.returncode == 5
        assert registry_values(wine, UNINSTALL_KEY) is None
        assert not SHORTCUT.exists()
        assert (ENGINE_DATA / "EBWebView" / "lockfile").exists()
    finally:
        held.release()
        shutil.rmtree(INSTALL_DIR, ignore_errors=True)


def test_the_installer_refuses_windows_older_than_10_1607(wine, tmp_path):
    # Wine tells a program the Windows version set for its file name.
    setup = tmp_path / "old-windows-setup.exe"
    shutil.copy(BUILD / "zelo-vay-setup.exe", setup)
    app_key = r"HKCU\Software\Wine\AppDefaults\old-windows-setup.exe"
    assert wine("reg", "add", app_key, "/v", "Version", "/d", "win81", "/f").returncode == 0
    try:
        assert wine(str(setup), "/S").returncode == 4
    finally:
        wine("reg", "delete", app_key, "/f")
    assert not INSTALL_DIR.exists()
    assert registry_values(wine, UNINSTALL_KEY) is None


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


def test_a_release_build_signs_the_program_the_uninstaller_and_the_installer(wine, tmp_path):
    """The build's own steps with a throwaway self-signed certificate made here. They sign without
    a time stamp: the time-stamping service is on the network, which CI does not reach, so only
    the stamp is left out (a release build has it: README, "Signing a release")."""
    key, certificate, bundle = tmp_path / "key.pem", tmp_path / "certificate.pem", tmp_path / "signing.pfx"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                    "-days", "1", "-subj", "/CN=Zelo Vay test signing", "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", certificate, "-out", bundle,
                    "-passout", "pass:throwaway"], check=True, capture_output=True)
    env = dict(os.environ, ZELO_SIGNING_CERT=str(bundle), ZELO_SIGNING_PASSWORD="throwaway",
               ZELO_SIGNING_TIMESTAMP_URL="")
    program, setup = tmp_path / "zelo-vay.exe", tmp_path / "zelo-vay-setup.exe"
    shutil.copy(BUILD / "zelo-vay.exe", program)
    subprocess.run([SOURCE / "packaging" / "windows" / "sign", program], env=env, check=True, capture_output=True)
    subprocess.run([BUILD / "make-installer", program, setup], env=env, check=True, capture_output=True)

    # The uninstaller is signed inside the installer: the one an install writes is looked at.
    assert wine(str(setup), "/S").returncode == 0
    try:
        for signed in (program, setup, INSTALL_DIR / "uninstall.exe"):
            verified = subprocess.run(["osslsigncode", "verify", "-CAfile", certificate, "-in", signed],
                                      capture_output=True, text=True)
            assert verified.returncode == 0, f"{signed.name}: {verified.stdout}{verified.stderr}"
            assert "Signature verification: ok" in verified.stdout, signed.name
            assert "Subject: /CN=Zelo Vay test signing" in verified.stdout, signed.name
            assert "Timestamp is not available" in verified.stdout, signed.name
    finally:
        uninstall(wine)
    assert not INSTALL_DIR.exists()
