"""The program killed with SIGKILL while the page is saving a burst of edits: the settings file it
leaves must hold one whole save, and the next start must read it. Used by the end-to-end tests
and by scripts/long-run."""

import json
import random
import re
import signal
import time

from conftest import fire_unawaited_edits, wait_until

BURST = 200  # set+save pairs sent by the page without waiting, as fast typing does
KEPT = {"timer-opts": [{"isDefault": True, "time": 20}]}  # a setting the burst does not touch


def _temporaries(folder):
    if not folder.exists():
        return []
    return sorted(p.name for p in folder.iterdir() if re.fullmatch(r"\.settings\.dat\.tmp-\d+", p.name))


def _message_trial_edit(message):
    match = re.fullmatch(r"trial (\d+) edit (\d+)", message or "")
    return (int(match.group(1)), int(match.group(2))) if match else None


def kill_during_saves(start, config_home, trial, rng=random):
    """One trial: start a copy with `start()`, check that it reads what the last trial left, send a
    burst of edits from the page, kill the copy while its saves go on, and check the file it
    leaves. Returns how many of the burst's edits the file holds."""
    folder = config_home / "Zelo-Vay"
    file = folder / ".settings.dat"
    left_before = json.loads(file.read_text()) if file.exists() else None
    stale = _temporaries(folder)

    app = start()
    if left_before and "message" in left_before:
        wait_until(lambda: app.text(".center h1") == left_before["message"], message="the message left by the kill")
    else:
        app.wait_for_page()
    # The temporary file of a killed copy is removed once the store has read the settings.
    wait_until(lambda: not set(stale) & set(_temporaries(folder)), message="stale temporary files to go")

    if left_before is None:
        app.call_host("plugin:store|set", {"path": ".settings.dat", "key": "timer-opts", "value": KEPT["timer-opts"]})
    fire_unawaited_edits(app, f"trial {trial}", count=BURST)
    # Killed at a random moment once the saves have begun reaching the disk.
    wait_until(lambda: file.exists() and (_message_trial_edit(json.loads(file.read_bytes() or b"{}").get("message"))
                                          or (None, None))[0] == trial,
               timeout=20, interval=0.002, message="the burst's first save")
    time.sleep(rng.uniform(0, 0.25))
    app.process.send_signal(signal.SIGKILL)
    app.process.wait(timeout=10)

    text = file.read_bytes()
    try:
        left = json.loads(text)
    except ValueError as fault:
        raise AssertionError(f"trial {trial}: the settings file is damaged: {text[:200]!r}") from fault
    assert isinstance(left, dict), f"trial {trial}: {text[:200]!r}"
    assert left["timer-opts"] == KEPT["timer-opts"], f"trial {trial}: {left}"
    edit = _message_trial_edit(left.get("message"))
    assert edit and edit[0] == trial and 1 <= edit[1] <= BURST, f"trial {trial}: {left}"
    assert set(_temporaries(folder)) <= {f".settings.dat.tmp-{app.pid}"}, _temporaries(folder)
    assert sorted(p.name for p in folder.iterdir() if not p.name.startswith(".settings.dat.tmp-")) == [".settings.dat"]
    return edit[1]
