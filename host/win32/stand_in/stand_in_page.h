#pragma once
#include <windows.h>
// windows.h first: the shell's header needs its types.
#include <shellapi.h>

#include <optional>

#include "host/bridge/bridge.h"
#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// The test build's stand-in for what the tests cannot bring about under Wine: the page's
// countdown, which needs the web view, and a busy shell, which Wine's never is. A message-only
// window to which the tests post, from outside: kCountdownRanOut makes the call the page makes when
// its countdown runs out; kNotificationState sets the shell's notification state (its WPARAM)
// that the program reads from then on (when a reminder falls due, and while one waits).
class StandInPage {
public:
    static constexpr wchar_t kWindowClass[] = L"Zelo-Vay stand-in page";
    static constexpr UINT kCountdownRanOut = WM_APP + 1;
    static constexpr UINT kNotificationState = WM_APP + 2;

    // `bridge` must outlive this object.
    explicit StandInPage(Bridge& bridge);

    // The state set last, or the shell's own until one is set.
    std::optional<QUERY_USER_NOTIFICATION_STATE> notification_state() const;

private:
    Bridge& bridge_;
    std::optional<QUERY_USER_NOTIFICATION_STATE> notification_state_;
    HiddenWindow window_;
};

}  // namespace zelo::win32
