"""The program while nobody sees it, for scripts/bench. First the 15-minute countdown of a first
start with the window hidden: the wake-ups and CPU of the host and of each web-engine process in
the first minute after hiding and in the three minutes after it. Then a one-minute countdown with the window hidden between expiries: the same
figures between expiries (each expiry shows the page, and the engine tidies up for a while after
it is hidden again), how late each expiry brings the window against the one before it (a cycle
lasts 61 s), and one more cycle in which the web process is stopped (SIGSTOP) for 30 s, which
must still end on time."""

import os
import signal
import statistics
import subprocess
import threading
import time

import footprint
import wakeups

CYCLE = 61.0  # a 1-minute countdown shows 01:00 down to 00:00, one second each
STOPPED_FOR = 30.0
# Names the kernel gives the processes (their first 15 characters), as reported.
KINDS = {"WebKitWebProces": "web_process", "WebKitNetworkPr": "network_process"}


def kind(pid):
    return KINDS.get(footprint.process_name(pid), "host")


class MapWatch:
    """When the window is mapped, from xev's structure events: no look at the window wakes it."""

    def __init__(self, desktop, xid):
        self.process = subprocess.Popen(["xev", "-id", str(xid), "-event", "structure"], env=desktop.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.maps = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            if line.startswith("MapNotify"):
                with self.changed:
                    self.maps.append(time.monotonic())
                    self.changed.notify_all()

    def wait_for_map(self, count, timeout):
        with self.changed:
            if not self.changed.wait_for(lambda: len(self.maps) >= count, timeout=timeout):
                raise AssertionError(f"the window did not come back within {timeout:g} s")
            return self.maps[count - 1]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def web_processes(pid):
    return [p for p in footprint.process_tree(pid) if kind(p) == "web_process"]


def hidden_long(session, report, binary="zelo-vay-probe", minutes=3):
    """The first cycle of the default 15-minute countdown: the first minute after the window was
    hidden, in which the engine tidies up after the page it showed (a collection of its garbage,
    a memory clean-up, a few checks that the hidden page still answers), then `minutes` more.
    Returns the wake-ups per minute and the CPU of those minutes."""
    app = session.start(binary=binary)
    try:
        app.wait_for_window()
        app.hide_from_page()
        report_wakeups(report, "hidden_first_minute", [wakeups.measure(app.pid, 60, kind=kind)])
        return report_wakeups(report, "hidden_15_minute_countdown", [wakeups.measure(app.pid, minutes * 60, kind=kind)])
    finally:
        session.close(app)


def hidden_run(session, report, cycles=10, binary="zelo-vay-probe", label=""):
    """`cycles` hidden cycles, then the stopped one; reports every figure with `label` after
    `hidden_`. Returns the wake-ups per minute and the CPU between expiries."""
    app = session.start({"timer-opts": [{"time": 1, "isDefault": True}]}, binary=binary)
    watch = None
    try:
        app.wait_for_window()
        app.hide_from_page()
        watch = MapWatch(session.desktop, app.xid)
        # The cycles are timed from the first expiry on.
        shown = watch.wait_for_map(1, timeout=CYCLE * 2)
        time.sleep(0.3)
        app.hide_from_page()
        late, spans = [], []
        for cycle in range(1, cycles + 2):
            stopped = cycle == cycles + 1
            if stopped:
                time.sleep(10)
                held = web_processes(app.pid)
                for pid in held:
                    os.kill(pid, signal.SIGSTOP)
                time.sleep(STOPPED_FOR)
                for pid in held:
                    os.kill(pid, signal.SIGCONT)
            else:
                # Between expiries: from shortly after the window was hidden until shortly before it comes.
                time.sleep(3)
                spans.append(wakeups.measure(app.pid, shown + CYCLE - 4 - time.monotonic(), kind=kind))
            back = watch.wait_for_map(cycle + 1, timeout=CYCLE * 2)
            (late if not stopped else []).append(back - shown - CYCLE)
            if stopped:
                stopped_late = back - shown - CYCLE
            shown = back
            time.sleep(0.3)
            app.hide_from_page()
    finally:
        if watch:
            watch.stop()
        session.close(app)
    prefix = f"hidden{label}"
    together = report_wakeups(report, f"{prefix}_between_one_minute_expiries", spans)
    report(f"{prefix}_cycle_late_by", round(max(late, key=abs) * 1000),
           f"ms at most (each of {len(late)} cycles: {', '.join(f'{x * 1000:.0f}' for x in late)} ms; "
           f"{sum(abs(x) <= 0.5 for x in late)} within 0.5 s)")
    report(f"{prefix}_stopped_cycle_late_by", round(stopped_late * 1000),
           f"ms (the web process stopped for {STOPPED_FOR:g} s of the cycle)")
    return together


def report_wakeups(report, prefix, spans):
    """The spans' wake-ups and CPU per process kind, weighted by each span's length, and the
    busiest threads; returns the wake-ups per minute and the CPU of all processes together."""
    totals = {}
    for span in spans:
        for name, figure in span.items():
            total = totals.setdefault(name, {"wakeups": [], "cpu": [], "threads": {}})
            total["wakeups"].append(figure["wakeups_per_minute"])
            total["cpu"].append(figure["cpu"])
            for thread, rate in figure["threads"].items():
                total["threads"].setdefault(thread, []).append(rate)
    together = 0.0
    for name in sorted(totals):
        total = totals[name]
        rate = statistics.mean(total["wakeups"])
        together += rate
        busiest = sorted(((statistics.mean(r), t) for t, r in total["threads"].items()), reverse=True)[:5]
        spread = f"min {min(total['wakeups']):.1f}, max {max(total['wakeups']):.1f} over {len(spans)} spans; " \
            if len(spans) > 1 else ""
        report(f"{prefix}_wakeups_per_minute_{name}", round(rate, 1),
               f"({spread}busiest threads: " + ", ".join(f"{t} {r:.1f}" for r, t in busiest) + ")")
        report(f"{prefix}_cpu_{name}", round(statistics.mean(total["cpu"]), 3), "% of one core")
    report(f"{prefix}_wakeups_per_minute_together", round(together, 1), "(host and web-engine processes)")
    cpu = sum(statistics.mean(t["cpu"]) for t in totals.values())
    report(f"{prefix}_cpu_together", round(cpu, 3), "% of one core")
    return together, cpu
