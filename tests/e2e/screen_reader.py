"""Debian's Orca, as a blind person runs it, on the test's display and accessibility bus.

Orca speaks through speech-dispatcher and espeak-ng. A test machine has no sound card: the
speech goes to ALSA's null device, which takes every sample at once, so each line ends as soon as
it is synthesised and none is cut off. What Orca speaks is read back from its debug file, where
it writes each line it sends to the speech server."""

import os
import re
import shutil
import signal
import subprocess
import time
from pathlib import Path

from conftest import wait_until

SPEECHD_CONFIG = """\
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultVolume 100
DefaultRate 100
LogLevel 1
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""

SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)'(?:\{.*\}| .*)?$", re.MULTILINE)

# Orca writes its debug file through a buffer that it flushes only now and then; its own
# customisation hook, run at start, makes it write each line as it comes.
FLUSHED_DEBUG_FILE = """\
import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
"""


class OtherOrcaRunning(Exception):
    """Orca would not start: another Orca of the same user runs."""


def available():
    return all(shutil.which(tool) for tool in ("orca", "speech-dispatcher", "espeak-ng"))


class ScreenReader:
    """Orca running against the accessibility bus at `a11y_address`, on `display`, in `folder`."""

    def __init__(self, folder, display, a11y_address):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        config = self.folder / "speechd"
        (config / "modules").mkdir(parents=True, exist_ok=True)
        (config / "speechd.conf").write_text(SPEECHD_CONFIG)
        for dic in ("symbols.dic", "orca.dic", "orca-chars.dic"):
            source = Path("/usr/share/speech-dispatcher/locale/en") / dic
            if source.exists():
                shutil.copy(source, config / dic)
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", config / "modules")
        socket = self.folder / "speechd.sock"
        self.debug_file = self.folder / "orca-debug.out"
        self.debug_file.unlink(missing_ok=True)
        env = dict(os.environ, DISPLAY=display, AT_SPI_BUS_ADDRESS=a11y_address,
                   SPEECHD_ADDRESS=f"unix_socket:{socket}", HOME=str(self.folder),
                   XDG_CONFIG_HOME=str(self.folder / "config"), XDG_DATA_HOME=str(self.folder / "data"),
                   XDG_RUNTIME_DIR=str(self.folder), GSETTINGS_BACKEND="memory")
        env.pop("NO_AT_BRIDGE", None)
        self.speechd = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S", str(socket), "-C", str(config),
             "-L", str(self.folder)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        wait_until(socket.exists, timeout=30, message="the speech server")
        prefs = self.folder / "orca-prefs"
        prefs.mkdir(exist_ok=True)
        (prefs / "orca-customizations.py").write_text(FLUSHED_DEBUG_FILE)
        # Not --replace: that would end every other Orca of this user, a person's own among them.
        # Orca runs once per user, so while another runs this one ends at once (OtherOrcaRunning).
        self.orca = subprocess.Popen(
            ["orca", "-u", str(prefs), "--debug-file", str(self.debug_file)],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        wait_until(lambda: "SPEECH OUTPUT" in self.log() or self.orca.poll() is not None, timeout=60,
                   message="Orca to speak its welcome")
        if self.orca.poll() is not None:
            said = self.orca.stdout.read().strip()
            self.close()
            raise OtherOrcaRunning(said)
        self.mark()

    def log(self):
        try:
            return self.debug_file.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def mark(self):
        """Forgets what was spoken so far: spoken() gives only what comes after."""
        self._start = len(self.log())

    def spoken(self):
        return [line for line in SPOKEN.findall(self.log()[self._start:]) if line.strip()]

    def speaks(self, until, timeout=20):
        """Waits until `until(lines)` holds for the lines spoken since the mark, then for Orca to be
        quiet (no new line for a moment); returns the lines and sets a new mark."""
        wait_until(lambda: until(self.spoken()), timeout=timeout, message=f"Orca to speak; it said {self.spoken()}")
        lines = self.settle()
        self.mark()
        return lines

    def settle(self, quiet=1.0):
        """The lines since the mark once no new one has come for `quiet` seconds."""
        lines, since = self.spoken(), time.monotonic()
        while time.monotonic() - since < quiet:
            time.sleep(0.1)
            now = self.spoken()
            if now != lines:
                lines, since = now, time.monotonic()
        return lines

    def close(self):
        for process in (self.orca, self.speechd):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(timeout=10)
