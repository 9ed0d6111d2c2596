/*
 * Maps one pointer button event to a tray event without keeping state between calls. A double
 * press counts even when over_icon is false, and a combination not listed gives no event and no
 * menu.
 */
#include "host/freedesktop/tray_icon_buttons.h"

namespace zelo {

TrayIconReaction react_to_tray_icon_button(ButtonAction action, unsigned button, bool over_icon) {
    if (button == kPrimaryButton) {
        if (action == ButtonAction::DoublePress) return {TrayEvent{TrayEventKind::DoubleClick, ""}, false};
        if (action == ButtonAction::Release && over_icon) return {TrayEvent{TrayEventKind::LeftClick, ""}, false};
    }
    if (button == kSecondaryButton && action == ButtonAction::Release && over_icon) {
        return {TrayEvent{TrayEventKind::RightClick, ""}, true};
    }
    return {};
}

}  // namespace zelo
