"""An error after start that the program cannot go on after is shown in one message box, with
the cause and what to do, and the program ends with status 1 once the box is closed.

fatal_box_helper.exe ends the program's way (the program's own box and fatal end): with an
engine that can never be made, after its retries, and with two threads failing at once. The
boxes are counted in Wine's own trace of message boxes (the debug channel "msgbox"), which
shortens long texts; read_message_box.exe reads the whole text from the box.
"""

import subprocess

import pytest

from wine_desktop import (BUILD, close_box_expecting_status_1, killed_at_the_end, start_tracing_message_boxes,
                          the_one_message_box)

HEAD = "Zelo Vay has met an error it cannot recover from and has to close:\n\n"
START_AGAIN = "\n\nStart Zelo Vay again. "
CASES = {
    # The system's text for ERROR_INVALID_STATE is Wine's own; its number is the point.
    "engine": [
        (HEAD + "building the application failed: the web engine cannot start: ",
         " (0x8007139F)" + START_AGAIN + "If this message comes back, repair the Microsoft Edge WebView2 Runtime "
         "(in Settings, under Apps) or install it again from https://developer.microsoft.com/microsoft-edge/webview2/ .")
    ],
    # Either thread's error, never both.
    "two-threads": [
        (HEAD + cause + START_AGAIN + "If this message comes back, restart the computer.", "")
        for cause in ("Cannot show window. the event loop has ended", "Set focus failed. the event loop has ended")
    ],
}


@pytest.mark.parametrize("case", CASES)
def test_one_message_box_tells_the_cause_and_what_to_do_and_the_program_ends_with_1(desktop, tmp_path, case):
    trace = tmp_path / "wine.log"
    program = start_tracing_message_boxes(desktop, trace, str(BUILD / "fatal_box_helper.exe"), case)
    with killed_at_the_end(program):
        box = the_one_message_box(desktop, trace)
        text = subprocess.run(["wine", str(BUILD / "read_message_box.exe"), "Zelo Vay"], env=desktop.env,
                              capture_output=True, check=True).stdout.decode()
        assert any(text.startswith(head) and text.endswith(tail) for head, tail in CASES[case]), text
        assert program.poll() is None, "the program must wait until the box is closed"

        close_box_expecting_status_1(desktop, box, program)
    log_text = trace.read_text(errors="replace")
    assert log_text.count("MSGBOX_OnInit") == 1
    if case == "engine":
        # Each failure but the last is retried, and said so on standard error.
        assert log_text.count("making it again, try") == 4
