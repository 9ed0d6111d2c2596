"""The Debian package: what it installs, what it depends on, and the program started from it."""

import configparser
import os
import shutil
import struct
import subprocess
import time
from pathlib import Path
from types import SimpleNamespace
from xml.etree import ElementTree

import pytest

from conftest import BUILD, wait_until
from tray_helpers import Item, item_name

ICON_SIZES = [32, 128, 256, 512]


# Its tests share one built package (a fixture of the module): one worker runs them all.
pytestmark = pytest.mark.xdist_group("install")


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    """The package built from the current build, and a scratch root it is unpacked into."""
    for tool in ("cpack", "dpkg-deb", "desktop-file-validate"):
        if not shutil.which(tool):
            pytest.skip(f"{tool} is missing (scripts/install-deps installs it)")
    out = tmp_path_factory.mktemp("package")
    subprocess.run(["cpack", "-G", "DEB", "-B", str(out)], cwd=BUILD, check=True, capture_output=True)
    [deb] = out.glob("zelo-vay_*.deb")
    root = tmp_path_factory.mktemp("root")
    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    return deb, root


def installed_files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir())


def png_size(path):
    width, height = struct.unpack(">II", path.read_bytes()[16:24])
    return width, height


def test_package_installs_the_program_its_desktop_entry_and_icons_and_nothing_else(package):
    _, root = package
    assert installed_files(root) == sorted(
        ["usr/bin/zelo-vay", "usr/share/applications/zelo-vay.desktop",
         "usr/share/metainfo/org.zelovay.ZeloVay.metainfo.xml", "usr/share/icons/hicolor/scalable/apps/zelo-vay.svg"]
        + [f"usr/share/icons/hicolor/{s}x{s}/apps/zelo-vay.png" for s in ICON_SIZES])
    assert os.access(root / "usr/bin/zelo-vay", os.X_OK)

    entry_path = root / "usr/share/applications/zelo-vay.desktop"
    validation = subprocess.run(["desktop-file-validate", str(entry_path)], capture_output=True, text=True)
    assert validation.returncode == 0 and validation.stdout == "", validation.stdout
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(entry_path)
    desktop_entry = entry["Desktop Entry"]
    assert desktop_entry["Exec"] == "zelo-vay"
    assert desktop_entry["Icon"] == "zelo-vay"
    assert "Utility" in desktop_entry["Categories"].split(";")
    # Nothing that starts it at logon: no autostart entry, no hidden one either.
    assert "X-GNOME-Autostart-enabled" not in desktop_entry and "Hidden" not in desktop_entry

    for size in ICON_SIZES:
        assert png_size(root / f"usr/share/icons/hicolor/{size}x{size}/apps/zelo-vay.png") == (size, size)


def test_package_metainfo_is_valid_and_names_what_the_package_installs(package):
    """Software centres list the program from its metainfo: it must pass their validator, lead to
    the installed desktop entry and program, and name the package's version as its newest release."""
    if not shutil.which("appstreamcli"):
        pytest.skip("appstreamcli is missing (scripts/install-deps installs it)")
    deb, root = package
    metainfo = root / "usr/share/metainfo/org.zelovay.ZeloVay.metainfo.xml"
    validation = subprocess.run(["appstreamcli", "validate", "--no-net", str(metainfo)], capture_output=True, text=True)
    assert validation.returncode == 0, validation.stdout + validation.stderr

    component = ElementTree.parse(metainfo).getroot()
    assert component.get("type") == "desktop-application"
    assert (root / "usr/share/applications" / component.findtext("launchable[@type='desktop-id']")).is_file()
    assert (root / "usr/bin" / component.findtext("provides/binary")).is_file()
    version = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    assert component.find("releases/release").get("version") == version
    assert component.find("content_rating").get("type").startswith("oars-")


def test_package_depends_on_the_package_of_every_library_the_program_needs(package):
    deb, root = package
    depends = subprocess.run(["dpkg-deb", "-f", str(deb), "Depends"], capture_output=True, text=True,
                             check=True).stdout
    declared = {item.split()[0] for item in depends.split(",")}
    dynamic = subprocess.run(["readelf", "-d", str(root / "usr/bin/zelo-vay")], capture_output=True, text=True,
                             check=True).stdout
    needed = [line.split("[")[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
    assert "libwebkit2gtk-4.1.so.0" in needed
    for library in needed:
        owners = subprocess.run(["dpkg", "-S", f"*/{library}"], capture_output=True, text=True).stdout
        packages = {line.split(":")[0] for line in owners.splitlines()}
        assert packages & declared, f"{library} (from {packages}) is not among the dependencies {declared}"


@pytest.mark.tray
def test_program_installed_from_the_package_starts_by_name_and_shows_its_page(package, desktop, session_bus,
                                                                              config_home):
    _, root = package
    env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=session_bus.address, XDG_CONFIG_HOME=str(config_home),
               PATH=f"{root / 'usr/bin'}:{os.environ['PATH']}", XDG_DATA_DIRS=f"{root / 'usr/share'}:/usr/share")
    session_bus.start_notification_area()
    # As a launcher runs the desktop entry: the Exec line, found on PATH.
    program = subprocess.Popen(["zelo-vay"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = wait_until(
            lambda: desktop.x("xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name",
                              "^Zelo Vay$").split(), timeout=20, message="the installed program's window")[0]
        geometry = desktop.x("xdotool", "getwindowgeometry", window)
        assert "Geometry: 600x240" in geometry
        # The page painted: the dark background and the light question are both in the picture.
        def painted():
            shot = subprocess.run(["import", "-window", window, "-colorspace", "Gray", "-format", "%[min] %[max]",
                                   "info:"], env=desktop.env, capture_output=True, text=True).stdout.split()
            return len(shot) == 2 and float(shot[0]) < 0.2 * 65535 and float(shot[1]) > 0.8 * 65535
        wait_until(painted, timeout=20, interval=0.3, message="the page in the window")
        # Installed in the hicolor theme, the tray icon is named for the host to look up.
        installed = SimpleNamespace(bus=session_bus, pid=program.pid)
        wait_until(lambda: session_bus.connection.name_has_owner(item_name(installed)), message="the tray item")
        item = Item(installed)
        assert item.prop("IconName") == "zelo-vay"
        time.sleep(0.5)
        assert program.poll() is None
    finally:
        program.kill()
        _, stderr = program.communicate(timeout=10)
    assert stderr.decode() == ""
