/*
 * Holds the tray's menu and turns its events into calls on TrayActions. The ids in the menu are
 * the ones the handler compares, so a new entry needs a branch there too: an id without one does
 * nothing.
 */
#include "host/tray/tray.h"

namespace zelo {

const std::vector<TrayMenuItem>& tray_menu() {
    static const std::vector<TrayMenuItem> menu = {
        {false, "show_window", "Show Window", true, false},
        {true, "", "", true, false},
        {false, "quit", "Quit", true, false},
    };
    return menu;
}

void handle_tray_event(const TrayEvent& event, TrayActions& actions) {
    switch (event.kind) {
        case TrayEventKind::MenuPick:
            if (event.menu_id == "quit") actions.quit();
            else if (event.menu_id == "show_window") actions.show_main_window();
            return;
        case TrayEventKind::LeftClick:
        case TrayEventKind::DoubleClick: actions.show_main_window(); return;
        case TrayEventKind::RightClick: return;
    }
}

}  // namespace zelo
