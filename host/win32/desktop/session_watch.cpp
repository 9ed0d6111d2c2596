#include "host/win32/desktop/session_watch.h"

#include <windows.h>
// windows.h first: the session header needs its types.
#include <wtsapi32.h>

namespace zelo::win32 {

namespace {

constexpr UINT_PTR kRegisterAgain = 1;
constexpr UINT kRegisterInterval = 5000;  // milliseconds

}  // namespace

SessionWatch::SessionWatch(std::function<void(bool away)> on_change)
    : on_change_(std::move(on_change)),
      window_(kWindowClass, HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
                  if (message == WM_TIMER && wparam == kRegisterAgain) {
                      register_for_notices();
                      return 0;
                  }
                  if (message != WM_WTSSESSION_CHANGE) return std::nullopt;
                  changed(wparam);
                  return 0;
              }) {
    register_for_notices();
}

void SessionWatch::register_for_notices() {
    registered_ = WTSRegisterSessionNotification(window_.handle(), NOTIFY_FOR_THIS_SESSION);
    // Early in a logon the session services may not be up yet: asked again until they are. In
    // the meantime the shell's notification state tells a locked session when a reminder is due.
    if (registered_) {
        KillTimer(window_.handle(), kRegisterAgain);
    } else {
        SetTimer(window_.handle(), kRegisterAgain, kRegisterInterval, nullptr);
    }
}

SessionWatch::~SessionWatch() {
    if (registered_) WTSUnRegisterSessionNotification(window_.handle());
}

void SessionWatch::changed(WPARAM what) {
    const bool was_away = locked_ || disconnected_;
    switch (what) {
        case WTS_SESSION_LOCK: locked_ = true; break;
        case WTS_SESSION_UNLOCK: locked_ = false; break;
        case WTS_CONSOLE_DISCONNECT:
        case WTS_REMOTE_DISCONNECT: disconnected_ = true; break;
        case WTS_CONSOLE_CONNECT:
        case WTS_REMOTE_CONNECT: disconnected_ = false; break;
        default: return;
    }
    const bool away = locked_ || disconnected_;
    if (away != was_away) on_change_(away);
}

}  // namespace zelo::win32
