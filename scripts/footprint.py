"""The memory a process tree costs on its own: its solo footprint.

PSS splits every shared page among all processes that map it, so the figure for a program depends
on what else runs (other programs map the same WebKit libraries). The solo footprint counts every
physical page frame that any process of the tree has resident exactly once, wherever it is mapped:
what the tree would cost if nothing else shared its libraries. Reading frame numbers from
/proc/PID/pagemap needs root; without it the frame numbers read as zero and this refuses to guess.

As a script: `footprint.py PID [--top N]` prints the tree's footprint, per process and the mappings
that hold the most of it."""

import argparse
import os
import sys
from array import array
from pathlib import Path

PAGE = os.sysconf("SC_PAGE_SIZE")
PRESENT = 1 << 63
FILE_OR_SHARED = 1 << 61  # clear: the page is private anonymous memory
FRAME_MASK = (1 << 55) - 1
MIB = 1024 * 1024


def process_tree(pid):
    """The process and all its descendants, parents first."""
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
        p = todo.pop(0)
        tree.append(p)
        todo.extend(sorted(children.get(p, [])))
    return tree


def process_name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def resident_mappings(pid):
    """(start, end, name) of each mapping of `pid` with resident pages, from smaps."""
    mappings, current = [], None
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        first = line.split(None, 1)[0]
        if "-" in first and not first.endswith(":"):
            parts = line.split(None, 5)
            start, end = (int(x, 16) for x in parts[0].split("-"))
            current = [start, end, parts[5].strip() if len(parts) > 5 else "[anonymous]"]
        elif first == "Rss:" and int(line.split()[1]) > 0:
            mappings.append(tuple(current))
    return mappings


def mapping_label(name):
    """Library file names without their folder and version; all anonymous kinds as one."""
    if name.startswith("/"):
        base = name.rsplit("/", 1)[1]
        return base.split(".so")[0] + ".so" if ".so" in base else base
    if name.startswith("[anon") or name in ("[heap]", "[anonymous]"):
        return "[anonymous]"
    return name


def smaps_rollup(pid):
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            fields[parts[0].rstrip(":")] = int(parts[1]) * 1024
    return fields


def measure(pid):
    """The tree's footprint in bytes: solo, its anonymous part, PSS (and PSS anonymous), RSS, per
    process (frames not already counted for an earlier process of the tree) and per mapping label
    (bytes and their anonymous part)."""
    seen = set()
    anonymous = 0
    per_process, per_label = [], {}
    pss = pss_anon = rss = 0
    for p in process_tree(pid):
        try:
            mappings = resident_mappings(p)
            rollup = smaps_rollup(p)
            fd = os.open(f"/proc/{p}/pagemap", os.O_RDONLY)
        except (FileNotFoundError, ProcessLookupError):
            continue  # ended while being measured
        before = len(seen)
        try:
            for start, end, name in mappings:
                entries = array("Q")
                entries.frombytes(os.pread(fd, (end - start) // PAGE * 8, start // PAGE * 8))
                new = new_anonymous = 0
                for entry in entries:
                    if entry & PRESENT:
                        frame = entry & FRAME_MASK
                        if frame not in seen:
                            seen.add(frame)
                            new += 1
                            if not entry & FILE_OR_SHARED:
                                new_anonymous += 1
                anonymous += new_anonymous
                label = per_label.setdefault(mapping_label(name), [0, 0])
                label[0] += new
                label[1] += new_anonymous
        finally:
            os.close(fd)
        if 0 in seen:
            raise PermissionError("page frame numbers are hidden: measuring the solo footprint needs root")
        per_process.append((p, process_name(p), (len(seen) - before) * PAGE))
        pss += rollup.get("Pss", 0)
        pss_anon += rollup.get("Pss_Anon", 0)
        rss += rollup.get("Rss", 0)
    return {
        "solo": len(seen) * PAGE,
        "solo_anonymous": anonymous * PAGE,
        "pss": pss,
        "pss_anonymous": pss_anon,
        "rss": rss,
        "processes": per_process,
        # label: (bytes, of which anonymous), e.g. a library's relocated data is anonymous.
        "labels": {label: (pages * PAGE, anon * PAGE) for label, (pages, anon) in per_label.items()},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pid", type=int)
    parser.add_argument("--top", type=int, default=12, help="how many of the largest mappings to list")
    args = parser.parse_args()
    try:
        m = measure(args.pid)
    except PermissionError as error:
        sys.exit(str(error))
    print(f"solo: {m['solo'] / MIB:.1f} MiB (anonymous {m['solo_anonymous'] / MIB:.1f} MiB)")
    print(f"pss: {m['pss'] / MIB:.1f} MiB (anonymous {m['pss_anonymous'] / MIB:.1f} MiB), rss {m['rss'] / MIB:.1f} MiB")
    for pid, name, size in m["processes"]:
        print(f"  {name} [{pid}]: {size / MIB:.1f} MiB not counted before")
    for label, (size, anon) in sorted(m["labels"].items(), key=lambda item: -item[1][0])[:args.top]:
        print(f"  {label}: {size / MIB:.1f} MiB (anonymous {anon / MIB:.1f} MiB)")


if __name__ == "__main__":
    main()
