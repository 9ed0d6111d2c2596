"""The real zelo-vay.exe under Wine, which has no WebView2 Runtime: the program shows one message
box that says what it needs and where that comes from, ends with status 1 once it is closed, and
writes nothing, neither settings nor web engine data.

The box's text is read from Wine's own trace of the message box (the debug channel "msgbox").
"""

import shutil

from wine_desktop import (BUILD, close_box_expecting_status_1, killed_at_the_end, program_folders,
                          start_tracing_message_boxes, the_one_message_box)

EXPECTED_TEXT = (
    "Zelo Vay needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer."
    "\\n\\nMicrosoft provides it free of charge: download the Evergreen Runtime from "
    "https://developer.microsoft.com/microsoft-edge/webview2/ , install it, then start Zelo Vay again."
)


def test_without_the_runtime_one_message_box_says_what_is_needed_and_the_program_ends_with_1(desktop, tmp_path):
    for folder in program_folders():
        shutil.rmtree(folder)
    trace = tmp_path / "wine.log"
    program = start_tracing_message_boxes(desktop, trace, str(BUILD / "zelo-vay.exe"))
    with killed_at_the_end(program):
        box = the_one_message_box(desktop, trace)
        log_text = trace.read_text(errors="replace")
        assert log_text.count("MSGBOX_OnInit") == 1
        assert f'MSGBOX_OnInit L"{EXPECTED_TEXT}"' in log_text
        assert program.poll() is None, "the program must wait until the box is closed"

        # Return closes the box, and the program ends.
        close_box_expecting_status_1(desktop, box, program)
    assert "no WebView2 Runtime is installed" in trace.read_text(errors="replace")
    assert program_folders() == []
