"""CTest's launcher of the Windows test programs: `run_in_wine.py WINE PROGRAM [ARGUMENTS...]` runs
the program under Wine and ends with its status, its output passed through as it comes.

Now and then Wine ends a program it was starting with status 1 before the program's first line,
and says nothing while its debug output is off. Such a start, one that ends at once with status 1
and has written nothing at all, is made once more. Every test program writes before it can fail
(GoogleTest its first line, the listing its tests), so a test that fails is never run again.
"""

import os
import selectors
import subprocess
import sys
import time

# A start that Wine ended ends within a few hundredths of a second; one that ends later ran.
AT_ONCE_SECONDS = 2.0


def run_passing_output_through(command):
    """Runs `command` to its end; its status, and whether it wrote anything."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    targets = {process.stdout: sys.stdout.buffer, process.stderr: sys.stderr.buffer}
    wrote = False
    with selectors.DefaultSelector() as selector:
        for source in targets:
            selector.register(source, selectors.EVENT_READ)
        while selector.get_map():
            for key, _ in selector.select():
                chunk = os.read(key.fileobj.fileno(), 65536)
                if not chunk:
                    selector.unregister(key.fileobj)
                    continue
                wrote = True
                targets[key.fileobj].write(chunk)
                targets[key.fileobj].flush()
    return process.wait(), wrote


def main(command):
    started = time.monotonic()
    status, wrote = run_passing_output_through(command)
    if status == 1 and not wrote and time.monotonic() - started < AT_ONCE_SECONDS:
        print(f"run_in_wine.py: Wine ended {command[1]} at its start without a word; starting it once more",
              file=sys.stderr, flush=True)
        os.execvp(command[0], command)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
