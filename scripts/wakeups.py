"""Wake-ups and CPU of a process tree, from outside it: every thread's context switches
(voluntary and involuntary), sampled from /proc over a span of time.

A thread that starts during the span counts all its switches; a thread seen at the start counts
those after it. Threads are looked at every `interval` seconds, so one that starts and ends
between two looks goes unseen; WebKit's and GLib's helper threads live far longer than that."""

import os
import time
from pathlib import Path

import footprint

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def thread_switches(pid):
    """{tid: (name, switches)} of each thread of `pid` now."""
    threads = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return threads
    for tid in tids:
        try:
            status = Path(f"/proc/{pid}/task/{tid}/status").read_text()
        except OSError:
            continue  # ended just now
        fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
        switches = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        threads[int(tid)] = (fields["Name"].strip(), switches)
    return threads


def cpu_seconds(pid):
    """User and system time of all of the process's threads, those that ended included."""
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    except OSError:
        return None


def measure(root, seconds, interval=0.5, kind=footprint.process_name):
    """Each process of the tree under `root` over `seconds`, keyed by `kind(pid)`: wake-ups per
    minute, CPU in percent of one core, and the threads with the most wake-ups (name, per minute).
    A process that starts during the span counts from its start."""
    first, last = {}, {}  # (pid, tid) -> (name, switches)
    cpu_first, cpu_last = {}, {}
    started = time.monotonic()
    members = footprint.process_tree(root)
    for pid in members:
        cpu_first[pid] = cpu_seconds(pid)
        for tid, seen in thread_switches(pid).items():
            first[(pid, tid)] = seen
    end = started + seconds
    while True:
        now = time.monotonic()
        for pid in footprint.process_tree(root):
            cpu_first.setdefault(pid, 0.0)
            if (cpu := cpu_seconds(pid)) is not None:
                cpu_last[pid] = cpu
            for tid, seen in thread_switches(pid).items():
                first.setdefault((pid, tid), (seen[0], 0))
                last[(pid, tid)] = seen
        if now >= end:
            break
        time.sleep(min(interval, end - now))
    minutes = (time.monotonic() - started) / 60
    processes = {}
    for (pid, tid), (name, switches) in last.items():
        entry = processes.setdefault(pid, {"wakeups": 0, "threads": {}})
        woke = switches - first[(pid, tid)][1]
        entry["wakeups"] += woke
        entry["threads"][name] = entry["threads"].get(name, 0) + woke
    figures = {}
    for pid, entry in processes.items():
        name = kind(pid)
        cpu = (cpu_last.get(pid, 0.0) - (cpu_first.get(pid) or 0.0)) / (minutes * 60) * 100
        figure = figures.setdefault(name, {"wakeups_per_minute": 0.0, "cpu": 0.0, "threads": {}})
        figure["wakeups_per_minute"] += entry["wakeups"] / minutes
        figure["cpu"] += cpu
        for thread, woke in entry["threads"].items():
            figure["threads"][thread] = figure["threads"].get(thread, 0.0) + woke / minutes
    return figures
