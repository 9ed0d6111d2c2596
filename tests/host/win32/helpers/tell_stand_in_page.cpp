// Tells the running test build's stand-in page (host/win32/stand_in/stand_in_page.h) what to act
// out: "countdown" for its countdown running out, "notification-state N" for the shell's state N.
// Ends with 0 once that is posted (a state once the stand-in holds it: the program reads it when a
// reminder falls due), with 1 when no test build runs, with 2 for other arguments.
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
    // Sent, not posted: the stand-in holds the state once this returns.
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(page, StandInPage::kNotificationState, state, 0, SMTO_NORMAL, 60000, &ignored) ? 0 : 1;
}
