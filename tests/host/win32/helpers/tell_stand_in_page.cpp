// Tells the running test build's stand-in page (host/win32/stand_in/stand_in_page.h) what to act
// out: "countdown" for its countdown running out, "notification-state N" for the shell's state N.
// Ends with 0 once that is posted, and for a state once the program has read it; with 1 when no
// test build runs, with 2 for other arguments, with 3 when the program has not read the state
// within a minute.
#include <cstring>
#include <string>

#include "host/win32/stand_in/stand_in_page.h"

int main(int argc, char** argv) {
    using zelo::win32::StandInPage;
    const HWND page = FindWindowExW(HWND_MESSAGE, nullptr, StandInPage::kWindowClass, nullptr);
    if (argc == 2 && std::strcmp(argv[1], "countdown") == 0)
        return page && PostMessageW(page, StandInPage::kCountdownRanOut, 0, 0) ? 0 : 1;
    if (argc != 3 || std::strcmp(argv[1], "notification-state") != 0) return 2;
    const WPARAM state = std::stoul(argv[2]);
    if (!page) return 1;
    // The program reads the state at its next look, about a second later; on a busy machine later.
    const HANDLE read = CreateEventW(nullptr, TRUE, FALSE, StandInPage::kStateReadEvent);
    if (!read) return 1;
    ResetEvent(read);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(page, StandInPage::kNotificationState, state, 0, SMTO_NORMAL, 60000, &ignored)) return 1;
    return WaitForSingleObject(read, 60000) == WAIT_OBJECT_0 ? 0 : 3;
}
