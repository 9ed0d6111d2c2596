"""The real zelo-vay.exe under Wine, which has no WebView2 Runtime: the program shows one message
box that says what it needs and where that comes from, ends with status 1 once it is closed, and
writes nothing, neither settings nor web engine data.

The box's text is read from Wine's own trace of the message box (the debug channel "msgbox").
"""

import shutil
import subprocess

from wine_desktop import BUILD, press_until, program_folders, wait_for

EXPECTED_TEXT = (
    "Zelo Vay needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer."
    "\\n\\nMicrosoft provides it free of charge: download the Evergreen Runtime from "
    "https://developer.microsoft.com/microsoft-edge/webview2/ , install it, then start Zelo Vay again."
)


def test_without_the_runtime_one_message_box_says_what_is_needed_and_the_program_ends_with_1(desktop, tmp_path):
    for folder in program_folders():
        shutil.rmtree(folder)
    trace = tmp_path / "wine.log"
    env = dict(desktop.env, WINEDEBUG="-all,+msgbox")
    with open(trace, "w") as log:
        program = subprocess.Popen(["nice", "-n", "19", "wine", str(BUILD / "zelo-vay.exe")], env=env,
                                   stdout=log, stderr=log)
    try:
        boxes = wait_for(lambda: desktop.windows_named("Zelo Vay"), 120, "the message box")
        assert len(boxes) == 1
        wait_for(lambda: "MSGBOX_OnInit" in trace.read_text(errors="replace"), 60, "the box's text")
        log_text = trace.read_text(errors="replace")
        assert log_text.count("MSGBOX_OnInit") == 1
        assert f'MSGBOX_OnInit L"{EXPECTED_TEXT}"' in log_text
        assert program.poll() is None, "the program must wait until the box is closed"

        # Return closes the box, and the program ends.
        press_until(desktop, boxes[0], "Return", lambda: program.poll() is not None,
                    "the program to end once its message box was closed")
        assert program.returncode == 1
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    assert "no WebView2 Runtime is installed" in trace.read_text(errors="replace")
    assert program_folders() == []
