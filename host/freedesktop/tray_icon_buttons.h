#pragma once
#include <optional>

#include "host/tray/tray.h"

namespace zelo {

// Pointer button events as an embedded tray icon receives them. A double click arrives as
// press, release, press, double-press, release.
enum class ButtonAction { Press, DoublePress, Release };

constexpr unsigned kPrimaryButton = 1;
constexpr unsigned kSecondaryButton = 3;

struct TrayIconReaction {
    std::optional<TrayEvent> event;  // for the tray handler
    bool open_menu = false;
};

// Clicks count on release over the icon, so a press that is dragged away does nothing; a double
// click adds DoubleClick between its two left clicks. Only the secondary button opens the menu.
TrayIconReaction react_to_tray_icon_button(ButtonAction action, unsigned button, bool over_icon);

}  // namespace zelo
