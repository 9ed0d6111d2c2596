#pragma once
#include <string>
#include <vector>

namespace zelo {

// One entry of the tray menu, or a separator.
struct TrayMenuItem {
    bool separator = false;
    std::string id;
    std::string title;
    bool enabled = true;
    bool selected = false;
};

// Show Window, a separator, Quit.
const std::vector<TrayMenuItem>& tray_menu();

enum class TrayEventKind { LeftClick, DoubleClick, RightClick, MenuPick };

struct TrayEvent {
    TrayEventKind kind;
    std::string menu_id;  // for MenuPick
};

// What the tray handler can ask of the program.
class TrayActions {
public:
    virtual ~TrayActions() = default;
    virtual void show_main_window() = 0;
    // Ends the program: the loop stops once the store has carried out the calls it has received.
    virtual void quit() = 0;
};

// Runs on the loop thread.
void handle_tray_event(const TrayEvent& event, TrayActions& actions);

}  // namespace zelo
