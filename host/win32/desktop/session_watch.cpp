#include "host/win32/desktop/session_watch.h"

#include <windows.h>
// windows.h first: the session header needs its types.
#include <wtsapi32.h>

namespace zelo::win32 {

SessionWatch::SessionWatch(std::function<void(bool away)> on_change)
    : on_change_(std::move(on_change)),
      window_(kWindowClass, HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
                  if (message != WM_WTSSESSION_CHANGE) return std::nullopt;
                  changed(wparam);
                  return 0;
              }),
      // Without the notices (the terminal service is not running yet) the shell's notification
      // state still tells a locked session while a reminder is due.
      registered_(WTSRegisterSessionNotification(window_.handle(), NOTIFY_FOR_THIS_SESSION)) {}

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
