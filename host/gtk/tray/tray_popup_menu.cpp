/*
 * Builds a GtkMenu from tray_menu() once, in the constructor, and opens it at the pointer on
 * request. Items other than separators carry their entry's id as object data; a shared activate
 * handler reads it back and passes it to the pick handler.
 */
#include "host/gtk/tray/tray_popup_menu.h"

#include "host/base/guard.h"
#include "host/tray/tray.h"

namespace zelo::gtk {

namespace {
constexpr const char* kItemIdKey = "zelo-tray-item-id";
}

TrayPopupMenu::TrayPopupMenu(PickHandler on_pick)
    : on_pick_(std::move(on_pick)), menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {
    for (const TrayMenuItem& entry : tray_menu()) {
        GtkWidget* item;
        if (entry.separator) {
            item = gtk_separator_menu_item_new();
        } else {
            if (entry.selected) {
                item = gtk_check_menu_item_new_with_label(entry.title.c_str());
                // Set before "activate" is connected: changing the state emits that signal, which
                // would report a pick while the menu is being built.
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            } else {
                item = gtk_menu_item_new_with_label(entry.title.c_str());
            }
            gtk_widget_set_sensitive(item, entry.enabled);
            // The item owns this copy of the id and frees it when it is finalized.
            g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
            g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), this);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), item);
    }
    gtk_widget_show_all(menu_.get());
}

TrayPopupMenu::~TrayPopupMenu() {
    // Takes the items down too, whose handlers point at this object, even if GTK still holds a
    // reference to the menu.
    gtk_widget_destroy(menu_.get());
}

void TrayPopupMenu::popup_at_pointer(const GdkEvent* trigger) {
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkScreen* screen = nullptr;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, &screen, &x, &y);

    GdkWindow* root = gdk_screen_get_root_window(screen);

    // GtkMenu takes the device and time of its grab from the trigger; a request over D-Bus has
    // none, so it gets a stand-in release of the secondary button, now.
    GdkEvent* stand_in = nullptr;
    if (trigger == nullptr) {
        stand_in = gdk_event_new(GDK_BUTTON_RELEASE);
        // gdk_event_free() drops a reference to the event's window, so the event needs one of its
        // own.
        stand_in->button.window = GDK_WINDOW(g_object_ref(root));
        stand_in->button.time = GDK_CURRENT_TIME;
        stand_in->button.button = GDK_BUTTON_SECONDARY;
        stand_in->button.x_root = x;
        stand_in->button.y_root = y;
        gdk_event_set_device(stand_in, pointer);
        trigger = stand_in;
    }
    const GdkRectangle at_pointer{x, y, 1, 1};
    gtk_menu_set_screen(GTK_MENU(menu_.get()), screen);
    // The menu's bottom-left corner meets the pointer: at y 1000, a menu 200 high spans 800 to
    // 1000, unless GTK moves it to fit the screen.
    gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), root, &at_pointer, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_SOUTH_WEST,
                           trigger);
    // A trigger passed in stays the caller's.
    if (stand_in != nullptr) gdk_event_free(stand_in);
}

void TrayPopupMenu::on_item_activate(GtkMenuItem* item, gpointer self) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    run_guarded("tray menu", [&] { static_cast<TrayPopupMenu*>(self)->on_pick_(id ? id : ""); });
}

}  // namespace zelo::gtk
