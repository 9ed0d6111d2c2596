// Tells the running test build's stand-in page (host/win32/stand_in/stand_in_page.h) what to act
// out: "countdown" for its countdown running out, "notification-state N" for the shell's state N;
// and "session lock" or "session unlock" for the system's notice that the session was locked or
// unlocked, sent to the program's session watch (host/win32/desktop/session_watch.h).
// Ends with 0 once that is posted (a state once the stand-in holds it: the program reads it when a
// reminder falls due; a session notice once the program has taken it), with 1 when no test build
// runs, with 2 for other arguments.
#include <windows.h>
// windows.h first: the session header needs its types.
#include <wtsapi32.h>

#include <cstring>
#include <string>

#include "host/win32/desktop/session_watch.h"
#include "host/win32/stand_in/stand_in_page.h"

namespace {

// Sent, not posted: the program has taken it once this returns.
int send(const wchar_t* window_class, UINT message, WPARAM wparam) {
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, window_class, nullptr);
    DWORD_PTR ignored = 0;
    return window && SendMessageTimeoutW(window, message, wparam, 0, SMTO_NORMAL, 60000, &ignored) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using zelo::win32::SessionWatch;
    using zelo::win32::StandInPage;
    if (argc == 2 && std::strcmp(argv[1], "countdown") == 0) {
        const HWND page = FindWindowExW(HWND_MESSAGE, nullptr, StandInPage::kWindowClass, nullptr);
        return page && PostMessageW(page, StandInPage::kCountdownRanOut, 0, 0) ? 0 : 1;
    }
    if (argc != 3) return 2;
    if (std::strcmp(argv[1], "notification-state") == 0)
        return send(StandInPage::kWindowClass, StandInPage::kNotificationState, std::stoul(argv[2]));
    if (std::strcmp(argv[1], "session") == 0 && std::strcmp(argv[2], "lock") == 0)
        return send(SessionWatch::kWindowClass, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    if (std::strcmp(argv[1], "session") == 0 && std::strcmp(argv[2], "unlock") == 0)
        return send(SessionWatch::kWindowClass, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK);
    return 2;
}
