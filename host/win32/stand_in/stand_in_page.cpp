#include "host/win32/stand_in/stand_in_page.h"

#include <utility>

#include "host/win32/desktop/notification_state.h"

namespace zelo::win32 {

StandInPage::StandInPage(Bridge& bridge)
    : bridge_(bridge),
      state_read_(CreateEventW(nullptr, TRUE, FALSE, kStateReadEvent)),
      window_(kWindowClass, HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
                  if (message == kCountdownRanOut) {
                      bridge_.receive("main", R"({"cmd":"show_window","callback":1,"error":2})");
                      return 0;
                  }
                  if (message == kNotificationState) {
                      notification_state_ = static_cast<QUERY_USER_NOTIFICATION_STATE>(wparam);
                      state_unread_ = true;
                      return 0;
                  }
                  return std::nullopt;
              }) {}

StandInPage::~StandInPage() {
    if (state_read_) CloseHandle(state_read_);
}

std::optional<QUERY_USER_NOTIFICATION_STATE> StandInPage::notification_state() {
    if (!notification_state_) return win32::notification_state();
    if (std::exchange(state_unread_, false) && state_read_) SetEvent(state_read_);
    return notification_state_;
}

}  // namespace zelo::win32
