#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// The tray menu as a GtkMenu. It opens with its bottom-left corner at the pointer, like a menu
// rising from a panel at the bottom of the screen.
class TrayPopupMenu {
public:
    using PickHandler = std::function<void(const std::string& id)>;

    explicit TrayPopupMenu(PickHandler on_pick);
    ~TrayPopupMenu();
    TrayPopupMenu(const TrayPopupMenu&) = delete;
    TrayPopupMenu& operator=(const TrayPopupMenu&) = delete;

    // `trigger` is the button event that asked for the menu, or nullptr for a request that came
    // over D-Bus.
    void popup_at_pointer(const GdkEvent* trigger);

private:
    static void on_item_activate(GtkMenuItem* item, gpointer self);

    PickHandler on_pick_;
    GObjectPtr<GtkWidget> menu_;
};

}  // namespace zelo::gtk
