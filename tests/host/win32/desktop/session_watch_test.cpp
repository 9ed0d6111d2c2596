#include "host/win32/desktop/session_watch.h"

#include <windows.h>
// windows.h first: the session header needs its types.
#include <wtsapi32.h>

#include <gtest/gtest.h>

#include <vector>

namespace zelo::win32 {
namespace {

// The system's notices, as they reach the watch's window.
TEST(SessionWatch, AwayWhileLockedOrOffTheScreenAndBackOnlyWhenNeitherHolds) {
    std::vector<bool> told;
    SessionWatch watch([&](bool away) { told.push_back(away); });
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, SessionWatch::kWindowClass, nullptr);
    ASSERT_TRUE(window);
    const auto notice = [&](WPARAM what) { SendMessageW(window, WM_WTSSESSION_CHANGE, what, 0); };

    notice(WTS_SESSION_LOCK);
    EXPECT_EQ(told, std::vector<bool>{true});
    // Another user's session takes the screen, and the person comes back to theirs, still locked.
    notice(WTS_CONSOLE_DISCONNECT);
    notice(WTS_CONSOLE_CONNECT);
    EXPECT_EQ(told, std::vector<bool>{true});
    notice(WTS_SESSION_UNLOCK);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // A remote connection that ends, then one that comes back; notices of other kinds change nothing.
    notice(WTS_REMOTE_DISCONNECT);
    notice(WTS_SESSION_REMOTE_CONTROL);
    notice(WTS_SESSION_LOGON);
    notice(WTS_REMOTE_CONNECT);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace zelo::win32
