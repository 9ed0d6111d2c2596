"""Figures for scripts/bench (with --hidden-timers: only the hidden-window timer check, which
takes six minutes). Each measurement starts its own virtual display, D-Bus session and
settings folder, so nothing of this machine's desktop or settings is touched."""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from conftest import BUILD, App, Desktop, SessionBus, wait_until  # noqa: E402


def report(name, value, unit):
    print(f"{name}: {value} {unit}", flush=True)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


class Session:
    def __init__(self, desktop):
        self.desktop = desktop
        self.bus = SessionBus()
        self.home = Path(tempfile.mkdtemp(prefix="zelo-bench-"))
        (self.home / "config").mkdir()

    def start(self):
        return App(self.desktop, self.bus, self.home / "config")

    def close(self, app=None):
        if app:
            app.stop()
        self.bus.close()
        shutil.rmtree(self.home, ignore_errors=True)


def cold_start(desktop, runs=5):
    times = []
    for _ in range(runs):
        session = Session(desktop)
        app = session.start()
        wait_until(lambda: app.bus.connection.name_has_owner(f"org.zelovay.PageProbe.p{app.pid}"),
                   interval=0.005, message="the probe")
        wait_until(lambda: app.eval("return document.querySelector('h1') ? "
                                    "new Promise((r) => requestAnimationFrame(() => r(true))) : false"),
                   interval=0.005, message="the main page")
        times.append((time.monotonic() - app.started) * 1000)
        session.close(app)
    report("cold_start_to_main_page_median", round(statistics.median(times)), "ms")


def process_tree(pid):
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                ppid = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError):
                continue
            children.setdefault(ppid, []).append(int(entry.name))
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        tree.append(p)
        todo.extend(children.get(p, []))
    return tree


def pss_kib(pid, field="Pss:"):
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith(field):
            return int(line.split()[1])
    return 0


def idle_memory(desktop, seconds=30):
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    app.hide_from_page()
    time.sleep(seconds)
    pids = process_tree(app.pid)
    total = sum(pss_kib(p) for p in pids)
    # The shared libraries' pages are split among every process that maps them, so the total
    # depends on what else runs; the anonymous part is the program's own.
    anonymous = sum(pss_kib(p, "Pss_Anon:") for p in pids)
    cpu_before = sum(cpu_ticks(p) for p in pids)
    time.sleep(10)
    cpu_after = sum(cpu_ticks(p) for p in process_tree(app.pid))
    session.close(app)
    report("idle_memory_pss_total", round(total / 1024, 1), "MiB")
    report("idle_memory_pss_anonymous", round(anonymous / 1024, 1), "MiB")
    report("idle_cpu_hidden", round((cpu_after - cpu_before) / os.sysconf("SC_CLK_TCK") / 10 * 100, 2), "%")


def cpu_ticks(pid):
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def binary_size():
    stripped = Path(tempfile.mkdtemp()) / "zelo-vay"
    subprocess.run(["strip", "-o", str(stripped), str(BUILD / "zelo-vay")], check=True)
    report("stripped_binary_size", round(stripped.stat().st_size / 1024), "KiB")
    shutil.rmtree(stripped.parent)


def bridge_round_trip(desktop, calls=1000, batch=10):
    # The page's clock ticks in whole milliseconds, so calls are timed in batches of ten.
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    times = app.eval(f"""
        const times = [];
        for (let i = 0; i < {calls // batch}; i++) {{
          const t0 = performance.now();
          for (let j = 0; j < {batch}; j++) await window.__ZELO__.invoke('plugin:app|name');
          times.push((performance.now() - t0) / {batch});
        }}
        return times;""", timeout=120)
    session.close(app)
    report("bridge_round_trip_median", round(statistics.median(times), 3), "ms")
    report("bridge_round_trip_p99", round(percentile(times, 99), 3), "ms")


def settings_saves(desktop, setters=500, batch=10, saves=1000):
    # A setter is `set`, then `save` once `set` has answered, as the settings module does it.
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    times = app.eval(f"""
        const call = (op, args) => window.__ZELO__.invoke('plugin:store|' + op, {{ path: '.settings.dat', ...args }});
        const times = [];
        for (let i = 0; i < {setters // batch}; i++) {{
          const t0 = performance.now();
          for (let j = 0; j < {batch}; j++) {{
            await call('set', {{ key: 'message', value: 'Still on task? ' + i + '.' + j }});
            await call('save', {{}});
          }}
          times.push((performance.now() - t0) / {batch});
        }}
        const t0 = performance.now();
        for (let i = 0; i < {saves}; i++) await call('save', {{}});
        return [times, performance.now() - t0];""", timeout=300)
    session.close(app)
    report("setter_set_then_save_median", round(statistics.median(times[0]), 2), "ms")
    report("setter_set_then_save_p99", round(percentile(times[0], 99), 2), "ms")
    report("saves_1000_consecutive", round(times[1]), "ms")


def show_window_latency(desktop, runs=20):
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    times = []
    for _ in range(runs):
        app.hide_from_page()
        time.sleep(0.2)
        t0 = time.monotonic()
        app.eval("window.__ZELO__.invoke('show_window'); return null")
        wait_until(lambda: app.is_active() and app.is_viewable(), interval=0.002, message="the window in front")
        times.append((time.monotonic() - t0) * 1000)
    session.close(app)
    report("show_window_to_mapped_and_active_median", round(statistics.median(times), 1), "ms")


def start_frames(desktop, runs=3):
    """The window's area sampled every 15 ms from start: samples showing GTK's grey."""
    grey = 0
    for _ in range(runs):
        session = Session(desktop)
        sampler = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).resolve().parents[1] / "tests" / "e2e"
                                                            / "screen_sampler.py"), "660", "420", "600", "240", "60"],
                                   env=desktop.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        sampler.stdout.readline()
        app = session.start()
        app.wait_for_window()
        time.sleep(0.3)
        sampler.stdin.write("stop\n")
        sampler.stdin.close()
        grey += sum(1 for _, share in json.loads(sampler.stdout.readline()) if share > 0.1)
        sampler.wait()
        session.close(app)
    report("start_grey_frames", grey, f"samples in {runs} starts")


def hidden_timers(desktop, minutes=6):
    """A 1000 ms interval in the hidden window: ticks per minute and the largest gap."""
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    app.hide_from_page()
    app.eval("""
        window.__ticks = []; setInterval(() => window.__ticks.push(performance.now()), 1000); return null""")
    time.sleep(minutes * 60 + 1)
    ticks = app.eval("return window.__ticks")
    session.close(app)
    gaps = [b - a for a, b in zip(ticks, ticks[1:])]
    report("hidden_timer_ticks_per_minute", round(len(ticks) / minutes, 1), "ticks")
    report("hidden_timer_largest_gap", round(max(gaps)), "ms")


def main():
    desktop = Desktop()
    if "--hidden-timers" in sys.argv[1:]:
        try:
            hidden_timers(desktop)
        finally:
            desktop.close()
        return
    try:
        binary_size()
        cold_start(desktop)
        bridge_round_trip(desktop)
        show_window_latency(desktop)
        start_frames(desktop)
        settings_saves(desktop)
        idle_memory(desktop)
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
