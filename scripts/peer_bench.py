"""Native break reminders beside Zelo Vay, for scripts/bench: when Debian's `workrave` or
`rsibreak` is installed, each runs alone on a virtual display of its own, with its own session
bus (with a notification area for its tray icon) and home folder, and its wake-ups and CPU are
measured as Zelo Vay's are while hidden (scripts/wakeups.py): over the same span, once its first
minute is past and its windows are off screen, as a person who has dismissed them leaves it.
The peers run at the same time, each on its display, and not while Zelo Vay is measured."""

import os
import shutil
import subprocess
import tempfile
import threading
import time

import wakeups
from conftest import Desktop, SessionBus

PEERS = ["workrave", "rsibreak"]


def installed():
    return [name for name in PEERS if shutil.which(name)]


def visible_windows(desktop, pid):
    out = desktop.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".")
    return out.split()


def put_windows_away(desktop, pid):
    """Closes each window the program shows (a first-run welcome, a status window), then takes off
    the screen any that stay open; returns how many it found."""
    shown = visible_windows(desktop, pid)
    for window in shown:
        desktop.x("xdotool", "windowclose", window)
    time.sleep(2)
    for window in visible_windows(desktop, pid):
        desktop.x("xdotool", "windowunmap", window)
    return len(shown)


def measure_peer(name, seconds, settle=40):
    """The program `name` hidden: {"wakeups_per_minute", "cpu", "threads", "windows"} over `seconds`."""
    desktop = Desktop()
    bus = SessionBus()
    home = tempfile.mkdtemp(prefix=f"zelo-bench-{name}-")
    peer = None
    try:
        bus.start_notification_area()
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address, HOME=home, XDG_CONFIG_HOME=f"{home}/config",
                   XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache", XDG_RUNTIME_DIR=home,
                   GSETTINGS_BACKEND="memory")
        peer = subprocess.Popen([name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(10)
        windows = put_windows_away(desktop, peer.pid)
        time.sleep(max(0, settle - 10))
        assert peer.poll() is None, f"{name} ended by itself"
        figures = wakeups.measure(peer.pid, seconds)
        together = {"wakeups_per_minute": sum(f["wakeups_per_minute"] for f in figures.values()),
                    "cpu": sum(f["cpu"] for f in figures.values()), "windows": windows, "threads": {}}
        for figure in figures.values():
            for thread, rate in figure["threads"].items():
                together["threads"][thread] = together["threads"].get(thread, 0.0) + rate
        return together
    finally:
        if peer:
            peer.terminate()
            try:
                peer.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.kill(peer.pid, 9)
                peer.wait()
        bus.close()
        desktop.close()
        shutil.rmtree(home, ignore_errors=True)


def peers(report, seconds=180):
    """Each installed peer's figures; returns {name: figures}."""
    measured, failed = {}, {}

    def measure(name):
        try:
            measured[name] = measure_peer(name, seconds)
        except Exception as error:  # reported below, with the figures of the others
            failed[name] = error

    threads = [threading.Thread(target=measure, args=(name,)) for name in installed()]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for name, error in failed.items():
        report(f"peer_{name}_hidden_wakeups_per_minute", "not measured:", str(error))
    for name, figures in sorted(measured.items()):
        busiest = sorted(((rate, thread) for thread, rate in figures["threads"].items()), reverse=True)[:5]
        report(f"peer_{name}_hidden_wakeups_per_minute", round(figures["wakeups_per_minute"], 1),
               f"(over {seconds} s, {figures['windows']} windows put away first; busiest threads: "
               + ", ".join(f"{t} {r:.1f}" for r, t in busiest) + ")")
        report(f"peer_{name}_hidden_cpu", round(figures["cpu"], 3), "% of one core")
    if not installed():
        report("peer_figures", "not measured:", f"none of {', '.join(PEERS)} is installed")
    return measured
