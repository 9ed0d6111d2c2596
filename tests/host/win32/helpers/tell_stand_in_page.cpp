// Tells the running test build's stand-in page (host/win32/stand_in/stand_in_page.h) what to act
// out: "countdown" for its countdown running out, "notification-state N" for the shell's state N.
// Ends with 0 once that is posted, with 1 when no test build runs, with 2 for other arguments.
#include <cstring>
#include <string>

#include "host/win32/stand_in/stand_in_page.h"

int main(int argc, char** argv) {
    using zelo::win32::StandInPage;
    UINT message = 0;
    WPARAM argument = 0;
    if (argc == 2 && std::strcmp(argv[1], "countdown") == 0) {
        message = StandInPage::kCountdownRanOut;
    } else if (argc == 3 && std::strcmp(argv[1], "notification-state") == 0) {
        message = StandInPage::kNotificationState;
        argument = std::stoul(argv[2]);
    } else {
        return 2;
    }
    HWND page = FindWindowExW(HWND_MESSAGE, nullptr, StandInPage::kWindowClass, nullptr);
    return page && PostMessageW(page, message, argument, 0) ? 0 : 1;
}
