#pragma once
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

// The GTK 3 calls that GTK 4 removed or changed, in one place: what a move to GTK 4 rewrites
// first. Each one is GTK 3's own call under a name that says what the program wants of it.
//
// Beyond these, whole parts of the program are GTK 3 only and are replaced rather than ported:
// the XEmbed tray icon (status_icon.*, on GtkStatusIcon), the tray's GtkMenu (tray_popup_menu.*),
// the X event filters of foreign_destroy_watch.* and full_screen_watch.*, the XEmbed tray watch
// on a GtkClipboard, and the window's "map-event", "unmap-event", "draw" and "delete-event"
// signals and its GdkWindow queries in main_window.cpp.
namespace zelo::gtk::gtk3 {

// --- Top-level windows: hints for the X11 window manager, placement, child.

inline void set_keep_above(GtkWindow* window, bool above) { gtk_window_set_keep_above(window, above); }
inline void set_skip_taskbar_and_pager(GtkWindow* window, bool skip) {
    gtk_window_set_skip_taskbar_hint(window, skip);
    gtk_window_set_skip_pager_hint(window, skip);
}
inline void set_focus_on_map(GtkWindow* window, bool focus) { gtk_window_set_focus_on_map(window, focus); }
// Also on a mapped window: GTK passes the change on to its GdkWindow, and window managers read it again.
inline void set_utility_type_hint(GtkWindow* window, bool utility) {
    gtk_window_set_type_hint(window, utility ? GDK_WINDOW_TYPE_HINT_UTILITY : GDK_WINDOW_TYPE_HINT_NORMAL);
}
inline void set_icon(GtkWindow* window, GdkPixbuf* icon) { gtk_window_set_icon(window, icon); }
inline void set_urgent(GtkWindow* window) { gtk_window_set_urgency_hint(window, TRUE); }
inline void set_child(GtkWindow* window, GtkWidget* child) { gtk_container_add(GTK_CONTAINER(window), child); }
inline void destroy(GtkWidget* widget) { gtk_widget_destroy(widget); }
inline void show_all(GtkWidget* widget) { gtk_widget_show_all(widget); }
inline void minimize(GtkWindow* window) { gtk_window_iconify(window); }
inline void unminimize(GtkWindow* window) { gtk_window_deiconify(window); }
// Logical pixels.
inline void move(GtkWindow* window, int x, int y) { gtk_window_move(window, x, y); }
inline void position(GtkWindow* window, int* x, int* y) { gtk_window_get_position(window, x, y); }
inline void resize(GtkWindow* window, int width, int height) { gtk_window_resize(window, width, height); }
inline void size(GtkWindow* window, int* width, int* height) { gtk_window_get_size(window, width, height); }
inline void begin_move_drag(GtkWindow* window, int button, int root_x, int root_y, guint32 time) {
    gtk_window_begin_move_drag(window, button, root_x, root_y, time);
}

// --- X11 windows behind GDK's.

inline bool is_x11(GdkWindow* window) { return window != nullptr && GDK_IS_X11_WINDOW(window); }
inline Window x11_id(GdkWindow* window) { return GDK_WINDOW_XID(window); }
inline GdkWindow* root_window() { return gdk_get_default_root_window(); }
// Property changes of the root window reach the program's event filters from now on.
inline void receive_root_property_changes() {
    GdkWindow* root = root_window();
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
}

// --- Events: GTK 4 hides their fields behind functions and makes no new ones.

struct ButtonEvent {
    GdkEventType type;
    guint button;
    double x_root, y_root;
};
inline ButtonEvent button_event(const GdkEventButton* event) {
    return {event->type, event->button, event->x_root, event->y_root};
}
// A release of `button` now, at root coordinates, on `window`; free it with gdk_event_free().
inline GdkEvent* new_button_release(GdkWindow* window, GdkDevice* device, guint button, double x_root, double y_root) {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.time = GDK_CURRENT_TIME;
    event->button.button = button;
    event->button.x_root = x_root;
    event->button.y_root = y_root;
    gdk_event_set_device(event, device);
    return event;
}

// --- The XEmbed tray icon. GtkStatusIcon is deprecated in GTK 3 and gone in GTK 4, but it is
// GTK 3's only client of the XEmbed system tray.

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
inline GtkStatusIcon* new_status_icon(GdkPixbuf* picture) { return gtk_status_icon_new_from_pixbuf(picture); }
inline void set_status_icon_picture(GtkStatusIcon* icon, GdkPixbuf* picture) {
    gtk_status_icon_set_from_pixbuf(icon, picture);
}
inline void hide_status_icon(GtkStatusIcon* icon) { gtk_status_icon_set_visible(icon, FALSE); }
// Where the icon is on screen; false when the tray does not say.
inline bool status_icon_area(GtkStatusIcon* icon, GdkRectangle* area) {
    return gtk_status_icon_get_geometry(icon, nullptr, area, nullptr);
}
G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace zelo::gtk::gtk3
