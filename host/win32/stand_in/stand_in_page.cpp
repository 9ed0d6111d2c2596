/*
 * Turns two messages posted to a hidden window into a bridge call and a stored notification state.
 * Once stored, that state replaces the shell's in notification_state() for the rest of the
 * object's life, as nothing here empties it again.
 */
#include "host/win32/stand_in/stand_in_page.h"

#include "host/win32/desktop/notification_state.h"

namespace zelo::win32 {

StandInPage::StandInPage(Bridge& bridge)
    : bridge_(bridge),
      window_(kWindowClass, HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
                  if (message == kCountdownRanOut) {
                      bridge_.receive("main", R"({"cmd":"show_window","callback":1,"error":2})");
                      return 0;
                  }
                  if (message == kNotificationState) {
                      notification_state_ = static_cast<QUERY_USER_NOTIFICATION_STATE>(wparam);
                      return 0;
                  }
                  return std::nullopt;
              }) {}

std::optional<QUERY_USER_NOTIFICATION_STATE> StandInPage::notification_state() const {
    // The qualified name reaches the free function, which this member of the same name hides.
    return notification_state_ ? notification_state_ : win32::notification_state();
}

}  // namespace zelo::win32
