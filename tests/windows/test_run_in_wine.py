"""CTest's launcher of the Windows test programs (tests/host/win32/helpers/run_in_wine.py) starts
once more only a start that Wine ended: status 1, at once, without a word. A fake Wine plays each
start as the case says."""

import pathlib
import subprocess
import sys
import textwrap

import pytest

LAUNCHER = pathlib.Path(__file__).resolve().parents[1] / "host" / "win32" / "helpers" / "run_in_wine.py"

# What each start of the program does, one after the other: (stdout, stderr, seconds, status).
SILENT_END = ("", "", 0, 1)
PASSES = ("[  PASSED  ] 1 test.\n", "", 0, 0)
CASES = {
    "ended at its start, then runs": ([SILENT_END, PASSES], 2, 0),
    "ended at its start twice": ([SILENT_END, SILENT_END], 2, 1),
    "a test that fails": ([("[  FAILED  ] 1 test.\n", "", 0, 1), PASSES], 1, 1),
    "fails saying so on standard error only": ([("", "a failure\n", 0, 1), PASSES], 1, 1),
    "fails silently after running a while": ([("", "", 2.5, 1), PASSES], 1, 1),
    "passes without a word": ([("", "", 0, 0), PASSES], 1, 0),
    "another status without a word": ([("", "", 0, 3), PASSES], 1, 3),
}


@pytest.mark.parametrize("case", CASES)
def test_only_a_start_that_wine_ended_is_made_again(tmp_path, case):
    starts, expected_starts, expected_status = CASES[case]
    wine = tmp_path / "wine"
    wine.write_text(textwrap.dedent(f"""\
        #!{sys.executable}
        import pathlib, sys, time
        count = pathlib.Path({str(tmp_path / "starts")!r})
        n = len(count.read_text()) if count.exists() else 0
        count.write_text("x" * (n + 1))
        out, err, seconds, status = {starts!r}[n]
        sys.stdout.write(out)
        sys.stderr.write(err)
        time.sleep(seconds)
        sys.exit(status)
        """))
    wine.chmod(0o755)
    done = subprocess.run([sys.executable, LAUNCHER, wine, "tests.exe", "--gtest_filter=One"], capture_output=True,
                          text=True, timeout=60)
    assert len((tmp_path / "starts").read_text()) == expected_starts
    assert done.returncode == expected_status
    out, err, _, _ = starts[expected_starts - 1]
    assert done.stdout == out
    assert done.stderr.endswith(err)
