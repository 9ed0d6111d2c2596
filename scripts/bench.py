"""Figures for scripts/bench: every timing as its median with the minimum, the maximum and the
number of runs; the machine's load average at the start and the end, next to which the timings
must be read. With --hidden-timers: only the hidden-window timer check, which takes six minutes;
with --expiries: only the hidden cycles of a one-minute countdown, 30 of them (31 minutes); with
--hidden [--probe PROBE]: only the wake-ups and CPU of each process while hidden (three minutes
of a 15-minute countdown, then between the expiries of a one-minute one), the lateness of ten
hidden one-minute cycles and of one with the web process stopped for 30 s, of this build's probe
or of another probe binary, and those of Workrave and RSIBreak where installed, next to ours
(21 minutes); with
--memory: only memory and idle CPU, of the program, of a bare web
view and of the program with each web-engine switch, about eight minutes; needs root); with
--start: only the start-up figures, the program's against the bare web views'; with
--compare OTHER_PROBE: this build's start steps and footprint against another probe binary,
alternated in the same run. Each
measurement starts its own virtual display, D-Bus session and
settings folder, so nothing of this machine's desktop or settings is touched."""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from types import SimpleNamespace

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from conftest import BUILD, App, Desktop, SessionBus, wait_until  # noqa: E402
from settings_helpers import click, keys, open_settings, query  # noqa: E402

import footprint  # noqa: E402
import hidden_bench  # noqa: E402
import peer_bench  # noqa: E402
from footprint import MIB  # noqa: E402


def report(name, value, unit):
    print(f"{name}: {value} {unit}", flush=True)


def report_spread(name, values, unit, digits=1):
    """A timing as its median, with the minimum, the maximum and the number of runs."""
    r = (lambda v: round(v, digits)) if digits else round
    report(name, r(statistics.median(values)),
           f"{unit} (min {r(min(values))}, max {r(max(values))}, {len(values)} runs)")


def report_load():
    report("load_average_1min", os.getloadavg()[0], f"(this machine has {os.cpu_count()} cores)")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


class Session:
    def __init__(self, desktop):
        self.desktop = desktop
        self.bus = SessionBus()
        self.home = Path(tempfile.mkdtemp(prefix="zelo-bench-"))
        (self.home / "config").mkdir()
        # A runtime folder of its own: the program's one-copy lock lives there, so a copy running
        # elsewhere on this machine cannot turn a measured start away.
        (self.home / "runtime").mkdir(mode=0o700)

    def start(self, settings=None, binary="zelo-vay-probe"):
        if settings is not None:
            (self.home / "config" / "Zelo-Vay").mkdir()
            (self.home / "config" / "Zelo-Vay" / ".settings.dat").write_text(json.dumps(settings))
        return App(self.desktop, self.bus, self.home / "config", binary=binary,
                   env={"XDG_RUNTIME_DIR": str(self.home / "runtime")})

    def close(self, app=None):
        if app:
            app.stop()
        self.bus.close()
        shutil.rmtree(self.home, ignore_errors=True)


# The steps of the start in their order, as the test build reports them (host/base/start_steps.h).
START_STEPS = ["gtk_ready", "window_made", "page_requested", "script_ready", "page_laid_out", "mapped", "painted"]
# Asked of the session bus at "gtk_ready" and answered while the page loads.
PARALLEL_STEPS = ["instance_claimed"]


def timed_start(desktop, env=None, binary="zelo-vay-probe"):
    """One start: each step's time after exec in ms (exec being the moment just before the
    process was spawned). The steps are the program's own time stamps, so the probe is asked for
    them only now and then: each question takes the program's main thread and a core away from
    the start it measures."""
    session = Session(SimpleNamespace(env={**desktop.env, **(env or {})}, x=desktop.x))
    app = session.start(binary=binary)
    try:
        wait_until(lambda: app.bus.connection.name_has_owner(f"org.zelovay.PageProbe.p{app.pid}"),
                   interval=0.05, message="the probe")
        steps = wait_until(lambda: (lambda s: s if "painted" in s else None)(
            {str(name): int(at) for name, at in app.probe.StartSteps()}), interval=0.1, message="the first paint")
    finally:
        session.close(app)
    return {name: at / 1000 - app.started * 1000 for name, at in steps.items()}


# The bare web views (tests/bench/): the engine set up as the program sets it up, with a trivial
# page or with the program's built pages, and nothing else of the host.
BARE_WEBVIEW = "zelo-bare-webview"
BARE_WEBVIEW_WITH_PAGES = "zelo-bare-webview-pages"


def timed_bare_start(desktop, binary, timeout=60):
    """One start of a bare web view, in the same surroundings as the program's (its own session
    bus and settings folder): each step's time after exec in ms, as the view prints them once its
    window is painted."""
    session = Session(desktop)
    env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=session.bus.address, XDG_CONFIG_HOME=str(session.home / "config"))
    started = time.monotonic()
    view = subprocess.Popen([str(BUILD / binary)], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    # A view that never paints is ended, which ends its output.
    stuck = threading.Timer(timeout, view.kill)
    stuck.start()
    try:
        steps = {}
        for line in view.stdout:
            if line.strip() == "end":
                break
            name, at = line.split()
            steps[name] = int(at) / 1000 - started * 1000
    finally:
        stuck.cancel()
        view.kill()
        view.wait()
        session.close()
    assert "painted" in steps, f"{binary} did not paint within {timeout} s"
    return steps


def drop_page_cache():
    subprocess.run(["sync"], check=True)
    Path("/proc/sys/vm/drop_caches").write_text("3\n")


def start_up(desktop, runs=10, cold_runs=3):
    """Exec to the window mapped and painted, warm (the program's files in the page cache), with
    each step's share; the same with the JIT on, and the bare web views' starts, alternated with
    it; and cold, each start after the page cache was dropped."""
    shipped, jit_on, bare, bare_with_pages = [], [], [], []
    for _ in range(runs):
        shipped.append(timed_start(desktop))
        bare.append(timed_bare_start(desktop, BARE_WEBVIEW))
        jit_on.append(timed_start(desktop, {"JSC_useJIT": "true"}))
        bare_with_pages.append(timed_bare_start(desktop, BARE_WEBVIEW_WITH_PAGES))
    report_spread("start_warm_to_painted", [r["painted"] for r in shipped], "ms", 0)
    total = statistics.median(r["painted"] for r in shipped)
    previous = None
    # A start so slow that the window was mapped before the page said it was laid out has no steps
    # to split it into.
    complete = [r for r in shipped if all(step in r for step in START_STEPS)]
    for step in START_STEPS:
        since = [r[step] - (r[previous] if previous else 0) for r in complete]
        report_spread(f"start_step_{step}", since, f"ms after {previous or 'exec'}", 0)
        report(f"start_step_{step}_share", round(statistics.median(since) / total * 100), "% of the start")
        previous = step
    for step in PARALLEL_STEPS:
        report_spread(f"start_step_{step}", [r[step] for r in shipped], "ms after exec, in parallel", 0)
    report_spread("start_warm_to_painted_jit_on", [r["painted"] for r in jit_on], "ms", 0)
    report_against_bare(shipped, bare, bare_with_pages)
    if os.geteuid() != 0:
        report("start_cold_to_painted", "not measured:", "dropping the page cache needs root")
        return
    cold = []
    for _ in range(cold_runs):
        drop_page_cache()
        cold.append(timed_start(desktop)["painted"])
    report_spread("start_cold_to_painted", cold, "ms (first start after the page cache was dropped)", 0)


def report_against_bare(program, bare, bare_with_pages):
    """The bare web views' starts, each step of the one with the pages, and the program's start as
    a share of each one's."""
    report_spread("bare_webview_start_warm_to_painted", [r["painted"] for r in bare], "ms", 0)
    report_spread("bare_webview_with_pages_start_warm_to_painted", [r["painted"] for r in bare_with_pages], "ms", 0)
    previous = None
    for step in START_STEPS:
        if all(step in r for r in bare_with_pages):
            since = [r[step] - (r[previous] if previous else 0) for r in bare_with_pages]
            report_spread(f"bare_webview_with_pages_start_step_{step}", since, f"ms after {previous or 'exec'}", 0)
            previous = step
    painted = statistics.median(r["painted"] for r in program)
    report("start_ratio_to_bare", round(painted / statistics.median(r["painted"] for r in bare), 2),
           "(program / bare web view with a trivial page)")
    ratio = painted / statistics.median(r["painted"] for r in bare_with_pages)
    report("start_ratio_to_bare_with_pages", round(ratio, 2), "(program / bare web view with the pages)")


def render_node():
    """The render device the program names to the engine (host/gtk/web_engine_environment.cpp)."""
    nodes = sorted(p.name for p in Path("/dev/dri").glob("renderD*")) if Path("/dev/dri").is_dir() else []
    return f"/dev/dri/{nodes[0]}" if nodes else "/dev/null"


# The web engine's switches that the program sets for itself (host/gtk/web_engine_environment.cpp),
# each given its engine default here so that a run can switch them one by one.
ENGINE_DEFAULTS = {"JSC_useJIT": "true", "JSC_numberOfGCMarkers": str(min(os.cpu_count() or 1, 8)),
                   "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR": "0", "WEBKIT_DISABLE_DMABUF_RENDERER": "0", "GDK_GL": "",
                   "WEBKIT_WEB_RENDER_DEVICE_FILE": ""}
PROGRAM_SWITCHES = {"JSC_useJIT": "false", "JSC_numberOfGCMarkers": "1", "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR": "1",
                    "WEBKIT_DISABLE_DMABUF_RENDERER": "1", "GDK_GL": "disable",
                    "WEBKIT_WEB_RENDER_DEVICE_FILE": render_node()}
ENGINE_SWITCHES = [
    ("jit_off", {"JSC_useJIT": "false"}),
    ("one_gc_marker", {"JSC_numberOfGCMarkers": "1"}),
    ("memory_pressure_monitor_off", {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR": "1"}),
    ("dmabuf_off", {"WEBKIT_DISABLE_DMABUF_RENDERER": "1"}),
    ("render_device_named", {"WEBKIT_WEB_RENDER_DEVICE_FILE": PROGRAM_SWITCHES["WEBKIT_WEB_RENDER_DEVICE_FILE"]}),
    ("gdk_gl_off", {"GDK_GL": "disable"}),
    ("all", PROGRAM_SWITCHES),
]


def tree_cpu_seconds(pid):
    return sum(cpu_ticks(p) for p in footprint.process_tree(pid)) / os.sysconf("SC_CLK_TCK")


def idle_cpu(pid, seconds):
    """CPU time of the tree over `seconds`, in percent of one core."""
    before = tree_cpu_seconds(pid)
    time.sleep(seconds)
    return (tree_cpu_seconds(pid) - before) / seconds * 100


def idle_program(desktop, env=None, settle=20, cpu_seconds=20, binary="zelo-vay-probe"):
    """The program hidden and counting, with `env` added to its environment; also counts the
    ticks of a 1 s interval in the hidden page during the CPU measurement."""
    session = Session(SimpleNamespace(env={**desktop.env, **(env or {})}, x=desktop.x))
    app = session.start(binary=binary)
    try:
        app.wait_for_page()
        app.hide_from_page()
        app.eval("window.__ticks = 0; setInterval(() => window.__ticks++, 1000); return null")
        time.sleep(settle)
        m = footprint.measure(app.pid)
        ticks_before = app.eval("return window.__ticks")
        m["cpu"] = idle_cpu(app.pid, cpu_seconds)
        m["ticks_per_minute"] = (app.eval("return window.__ticks") - ticks_before) * 60 / cpu_seconds
        m["stderr_lines"] = len([line for line in app.stderr().splitlines()
                                 if not line.startswith("No notification area")])
    finally:
        session.close(app)
    return m


def idle_bare_webview(desktop, env=None, settle=20, cpu_seconds=20, pages=None):
    """A bare WebKitGTK view with a 1 Hz script, or with the pages in the folder `pages`, hidden
    the same way."""
    bus = SessionBus()
    view = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).with_name("bare_webview.py")),
                             *([str(pages)] if pages else [])],
                            env={**desktop.env, "DBUS_SESSION_BUS_ADDRESS": bus.address, **(env or {})},
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        assert view.stdout.readline().strip() == "ready", "the bare web view did not start"
        time.sleep(settle)
        m = footprint.measure(view.pid)
        m["cpu"] = idle_cpu(view.pid, cpu_seconds)
        return m
    finally:
        view.kill()
        view.wait()
        bus.close()


def report_idle(prefix, m):
    report(f"{prefix}_memory_solo", round(m["solo"] / MIB, 1), "MiB")
    report(f"{prefix}_memory_solo_anonymous", round(m["solo_anonymous"] / MIB, 1), "MiB")
    report(f"{prefix}_memory_pss", round(m["pss"] / MIB, 1), "MiB")
    report(f"{prefix}_memory_pss_anonymous", round(m["pss_anonymous"] / MIB, 1), "MiB")
    report(f"{prefix}_cpu", round(m["cpu"], 2), "%")
    if "ticks_per_minute" in m:
        report(f"{prefix}_hidden_ticks_per_minute", round(m["ticks_per_minute"]), "ticks")


def idle_memory(desktop):
    """Zelo Vay as shipped, hidden and counting, next to a bare web view: once as the engine comes,
    once with the program's engine switches, which shows what the program adds over the engine,
    and once more showing the program's own pages, which splits that into the pages and the host."""
    m = idle_program(desktop, settle=30, cpu_seconds=30)
    report_idle("idle", m)
    # Each process with the pages not already counted for one before it: the program first.
    for pid, name, size in m["processes"]:
        kind = {"WebKitWebProces": "web_process", "WebKitNetworkPr": "network_process"}.get(name, "program")
        report(f"idle_memory_solo_{kind}", round(size / MIB, 1), "MiB")
    for label, (size, _) in sorted(m["labels"].items(), key=lambda item: -item[1][0])[:8]:
        report(f"idle_memory_solo_in_{label}", round(size / MIB, 1), "MiB")
    report_idle("bare_webview", idle_bare_webview(desktop, settle=30, cpu_seconds=30))
    report_idle("bare_webview_with_program_switches",
                idle_bare_webview(desktop, PROGRAM_SWITCHES, settle=30, cpu_seconds=30))
    report_idle("bare_webview_with_program_switches_and_pages",
                idle_bare_webview(desktop, PROGRAM_SWITCHES, settle=30, cpu_seconds=30, pages=BUILD / "web"))


def tray_pixmaps(desktop):
    """What a tray host receives each time it reads the icon's pixels."""
    session = Session(desktop)
    session.bus.start_notification_area()
    app = session.start()
    try:
        name = f"org.kde.StatusNotifierItem-{app.pid}-1"
        wait_until(lambda: session.bus.connection.name_has_owner(name), message="the tray item")
        item = session.bus.connection.get_object(name, "/StatusNotifierItem", introspect=False)
        pixmaps = item.Get("org.kde.StatusNotifierItem", "IconPixmap", dbus_interface="org.freedesktop.DBus.Properties")
    finally:
        session.close(app)
    report("tray_icon_pixmaps", round(sum(len(pixels) for _, _, pixels in pixmaps) / 1024, 1),
           f"KiB ({', '.join(str(int(w)) for w, _, _ in pixmaps)} px)")


def engine_switches(desktop):
    """Each web-engine switch against a baseline with none of them, in the same run."""
    report_idle("switches_none", idle_program(desktop, ENGINE_DEFAULTS))
    for name, switch in ENGINE_SWITCHES:
        m = idle_program(desktop, {**ENGINE_DEFAULTS, **switch})
        report_idle(f"switch_{name}", m)
        report(f"switch_{name}_stderr", m["stderr_lines"], "lines")
    report_idle("switches_as_shipped", idle_program(desktop))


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
    report_spread("bridge_round_trip", times, f"ms (each run the mean of {batch} calls)", 3)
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
    report_spread("setter_set_then_save", times[0], f"ms (each run the mean of {batch} setters)", 2)
    report("setter_set_then_save_p99", round(percentile(times[0], 99), 2), "ms")
    report("saves_1000_consecutive", round(times[1]), "ms (1 run)")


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
    report_spread("show_window_to_mapped_and_active", times, "ms")


def show_window_behind_saves(desktop, runs=20, saves=200):
    """`show_window` called from the page just after a burst of saves: its answer time, and how
    many of the saves had been answered by then (the store works them off one at a time)."""
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    results = app.eval(f"""
        const call = (op, args) => window.__ZELO__.invoke('plugin:store|' + op, {{ path: '.settings.dat', ...args }});
        const results = [];
        for (let r = 0; r < {runs}; r++) {{
          await call('set', {{ key: 'message', value: 'Burst ' + r }});
          let saved = 0;
          const burst = [];
          for (let i = 0; i < {saves}; i++) burst.push(call('save', {{}}).then(() => saved++));
          const t0 = performance.now();
          await window.__ZELO__.invoke('show_window');
          results.push([performance.now() - t0, saved]);
          await Promise.all(burst);
        }}
        return results;""", timeout=600)
    session.close(app)
    times = [t for t, _ in results]
    report_spread(f"show_window_behind_{saves}_saves", times, "ms")
    report("saves_done_before_show_window_answered_median", statistics.median(s for _, s in results), "saves")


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


def settings_page_figures(desktop, runs=20):
    """A real click on the gear until the settings page is painted; a real key in the message
    field until the settings file on disk holds the new text."""
    session = Session(desktop)
    app = session.start()
    app.wait_for_page()
    paint_times = []
    for _ in range(runs):
        # The click's own time stamp to the first animation frame after the frame that drew
        # the page: by then the page has been painted.
        app.eval("""
            window.__paint = new Promise((resolve) => document.addEventListener('click', (event) => {
              const shown = () => requestAnimationFrame(() => resolve(performance.now() - event.timeStamp));
              const wait = () => document.querySelector('.scroller .page') ? requestAnimationFrame(shown) : requestAnimationFrame(wait);
              wait();
            }, { capture: true, once: true }));
            return null""")
        click(app, query(".settings-btn"))
        paint_times.append(app.eval("return await window.__paint"))
        app.eval("document.querySelector('.back-btn').click(); return null")
        wait_until(lambda: app.eval("return !!document.querySelector('.settings-btn')"), message="the main page")
        time.sleep(0.2)
    report_spread("gear_click_to_settings_painted", paint_times, "ms")

    open_settings(app)
    click(app, query(".settings-section:last-of-type .txtInput"))
    keys(app, "End")
    text = app.eval("return document.querySelector('.settings-section:last-of-type .txtInput').value")
    save_times = []
    for letter in "abcdefghijklmnopqrst"[:runs]:
        text += letter
        t0 = time.monotonic()
        keys(app, letter)
        wait_until(lambda: stored_message(app) == text, interval=0.001, message="the key saved on disk")
        save_times.append((time.monotonic() - t0) * 1000)
        time.sleep(0.1)
    session.close(app)
    report_spread("message_key_to_saved_on_disk", save_times, "ms")


def stored_message(app):
    try:
        return json.loads(app.settings_file().read_text()).get("message")
    except (OSError, ValueError):
        return None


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


def first_tick(app, minutes):
    """When the countdown first shows its full length: one second after its cycle began."""
    full = f"{minutes // 60}:00:00" if minutes >= 60 else f"{minutes:02d}:00"
    wait_until(lambda: app.eval("return document.querySelector('.time').textContent") == full,
               interval=0.01, message="the first tick")
    return time.monotonic()


def wait_for_show(app, when, timeout=30):
    """Sleeps until shortly before `when`, then watches closely for the window to map."""
    time.sleep(max(0, when - 5 - time.monotonic()))
    wait_until(app.is_viewable, timeout=timeout, interval=0.02, message="the window to come back")
    return time.monotonic()


def hidden_cycles(desktop, cycles=5):
    """A one-minute countdown with the window hidden between expiries, over several cycles: when
    each expiry brings the window (the drift against the cycle over all of them), the CPU while
    hidden and counting, and the solo footprint's anonymous part after each cycle, which a leak
    would grow (the file-backed part and PSS move with whatever else runs)."""
    session = Session(desktop)
    app = session.start({"timer-opts": [{"time": 1, "isDefault": True}]})
    try:
        app.wait_for_page()
        tick = first_tick(app, 1)
        app.hide_from_page()
        shown, anonymous, busy, hidden = [], [], 0.0, 0.0
        for cycle in range(cycles):
            # The cycle lasts 61 ticks; the first tick came one second into the first one.
            expected = tick + 60 + cycle * 61
            time.sleep(5)
            cpu_before, since = tree_cpu_seconds(app.pid), time.monotonic()
            time.sleep(max(0, expected - 3 - time.monotonic()))
            busy += tree_cpu_seconds(app.pid) - cpu_before
            hidden += time.monotonic() - since
            shown.append(wait_for_show(app, expected) - expected)
            time.sleep(0.5)
            app.hide_from_page()
            time.sleep(2)
            anonymous.append(footprint.measure(app.pid)["solo_anonymous"] / MIB)
    finally:
        session.close(app)
    report_spread("expiry_late_by", [late * 1000 for late in shown], "ms (window mapped against the cycle)", 0)
    report("timer_drift", round((shown[-1] - shown[0]) / ((cycles - 1) * 61) * 3600, 2),
           f"s/h (over {cycles - 1} cycles)")
    report("hidden_counting_cpu", round(busy / hidden * 100, 3), f"% of one core (over {round(hidden)} s hidden)")
    report("hidden_cycles_anonymous_growth", round(anonymous[-1] - anonymous[0], 1),
           f"MiB over {cycles - 1} cycles (after each: {', '.join(f'{a:.1f}' for a in anonymous)} MiB)")


def hidden_figures(desktop, binary="zelo-vay-probe"):
    """Wake-ups and CPU while hidden; lateness of hidden cycles, and the cycle with the web process
    stopped; the installed native peers' wake-ups and CPU over as long a span, and ours against
    theirs."""
    ours = {"15_minute_countdown": hidden_bench.hidden_long(Session(desktop), report, binary=binary),
            "between_one_minute_expiries": hidden_bench.hidden_run(Session(desktop), report, binary=binary)}
    for name, peer in peer_bench.peers(report).items():
        for span, (wakeups, cpu) in ours.items():
            report(f"hidden_{span}_wakeups_against_{name}", round(wakeups / max(peer["wakeups_per_minute"], 0.1), 3),
                   f"(Zelo Vay {wakeups:.1f} / {name} {peer['wakeups_per_minute']:.1f} a minute)")
            report(f"hidden_{span}_cpu_against_{name}", round(cpu / max(peer["cpu"], 0.001), 2),
                   f"(Zelo Vay {cpu:.3f} % / {name} {peer['cpu']:.3f} % of one core)")


def compare_builds(desktop, other, runs=10, memory_runs=2):
    """This build's probe against another probe binary (e.g. a copy of an earlier build), started
    alternately in the same run so that both meet the same load: start steps and the solo
    footprint, with this build's figure as a share of the other's."""
    builds = {"this": "zelo-vay-probe", "other": str(Path(other).resolve())}
    starts = {name: [] for name in builds}
    bare_with_pages = []
    for _ in range(runs):
        for name, binary in builds.items():
            steps = timed_start(desktop, binary=binary)
            # A start so slow that the window was mapped before the page said it was laid out
            # has no step to compare.
            if all(step in steps for step in START_STEPS):
                starts[name].append(steps)
        bare_with_pages.append(timed_bare_start(desktop, BARE_WEBVIEW_WITH_PAGES))
    previous = None
    for step in START_STEPS + ["painted_total"]:
        medians = {}
        for name in builds:
            if step == "painted_total":
                since = [r["painted"] for r in starts[name]]
            else:
                since = [r[step] - (r[previous] if previous else 0) for r in starts[name]]
            report_spread(f"compare_{name}_{step}", since, "ms", 0)
            medians[name] = statistics.median(since)
        report(f"compare_ratio_{step}", round(medians["this"] / max(medians["other"], 1), 2), "(this / other)")
        previous = step
    bare_painted = statistics.median(r["painted"] for r in bare_with_pages)
    report_spread("compare_bare_webview_with_pages_painted", [r["painted"] for r in bare_with_pages], "ms", 0)
    for name in builds:
        report(f"compare_{name}_start_ratio_to_bare_with_pages",
               round(statistics.median(r["painted"] for r in starts[name]) / bare_painted, 2),
               f"({name} / bare web view with the pages)")
    memory = {name: [] for name in builds}
    for _ in range(memory_runs):
        for name, binary in builds.items():
            m = idle_program(desktop, binary=binary, settle=20, cpu_seconds=5)
            memory[name].append(m["solo"] / MIB)
            processes = ", ".join(f"{n} {size / MIB:.1f}" for _, n, size in m["processes"])
            report(f"compare_{name}_memory_solo", round(m["solo"] / MIB, 1), f"MiB ({processes})")
    report("compare_ratio_memory_solo", round(statistics.median(memory["this"]) / statistics.median(memory["other"]), 3),
           "(this / other)")


def main():
    desktop = Desktop()
    if "--compare" in sys.argv[1:]:
        try:
            report_load()
            compare_builds(desktop, sys.argv[sys.argv.index("--compare") + 1])
            report_load()
        finally:
            desktop.close()
        return
    probe = sys.argv[sys.argv.index("--probe") + 1] if "--probe" in sys.argv[1:] else "zelo-vay-probe"
    only = {"--hidden-timers": [hidden_timers],
            "--hidden": [lambda _: report_load(), lambda desktop: hidden_figures(desktop, probe), lambda _: report_load()],
            "--expiries": [lambda desktop: hidden_cycles(desktop, 30)],
            "--memory": [idle_memory, engine_switches], "--start": [lambda _: report_load(), start_up, lambda _: report_load()]}
    for flag, measurements in only.items():
        if flag in sys.argv[1:]:
            try:
                for measurement in measurements:
                    measurement(desktop)
            finally:
                desktop.close()
            return
    try:
        report_load()
        binary_size()
        start_up(desktop)
        start_frames(desktop)
        bridge_round_trip(desktop)
        show_window_latency(desktop)
        show_window_behind_saves(desktop)
        settings_saves(desktop)
        settings_page_figures(desktop)
        idle_memory(desktop)
        tray_pixmaps(desktop)
        hidden_cycles(desktop)
        hidden_figures(desktop)
        report_load()
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
