#pragma once
#include <functional>

#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// Follows the person's session through the system's notices of its changes
// (WTSRegisterSessionNotification): it is away while locked, and while disconnected from the
// screen (another user's session is on it, or a remote connection has ended). Tells each change.
// Registration that fails early in a logon is tried again every few seconds. Loop thread only.
class SessionWatch {
public:
    static constexpr wchar_t kWindowClass[] = L"Zelo-Vay session";

    explicit SessionWatch(std::function<void(bool away)> on_change);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

private:
    void register_for_notices();
    void changed(WPARAM what);

    std::function<void(bool)> on_change_;
    bool locked_ = false;
    bool disconnected_ = false;
    HiddenWindow window_;
    bool registered_ = false;
};

}  // namespace zelo::win32
