#include "host/gtk/desktop/full_screen_watch.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <vector>

#include "host/base/guard.h"

namespace zelo::gtk {
namespace {

// Every item of a 32-bit property (windows, atoms) as X hands them out, or none.
template <class Handle>
std::vector<Handle> property_items(GdkDisplay* display, Window window, Atom property, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);  // the window may be gone already
    const int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window, property, 0, 1024, False, type,
                                          &actual_type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    std::vector<Handle> items;
    if (status == Success && data != nullptr && actual_type == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

}  // namespace

FullScreenWatch::FullScreenWatch(std::function<void(bool)> on_change) : on_change_(std::move(on_change)) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
    display_ = display;
    GdkWindow* root = gdk_get_default_root_window();
    root_ = GDK_WINDOW_XID(root);
    active_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW");
    state_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    full_screen_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    // Events of windows GDK does not know reach only a filter on every window.
    gdk_window_add_filter(nullptr, on_x_event, this);
    follow_active_window();
}

FullScreenWatch::~FullScreenWatch() {
    if (display_ == nullptr) return;
    gdk_window_remove_filter(nullptr, on_x_event, this);
    stop_following();
}

GdkFilterReturn FullScreenWatch::on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* self = static_cast<FullScreenWatch*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type != PropertyNotify) return GDK_FILTER_CONTINUE;
    const XPropertyEvent& change = event->xproperty;
    run_guarded("full-screen watch", [&] {
        if (change.window == self->root_ && change.atom == self->active_atom_) self->follow_active_window();
        else if (change.window == self->followed_ && change.atom == self->state_atom_) self->check_state();
    });
    return GDK_FILTER_CONTINUE;
}

void FullScreenWatch::follow_active_window() {
    const auto active = property_items<Window>(display_, root_, active_atom_, XA_WINDOW);
    const Window window = active.empty() ? None : active.front();
    if (window == followed_ && window != None) return check_state();
    stop_following();
    // The program's own windows are GDK's, with their own event masks; they are never full screen.
    if (window != None && gdk_x11_window_lookup_for_display(display_, window) == nullptr) {
        gdk_x11_display_error_trap_push(display_);
        XSelectInput(GDK_DISPLAY_XDISPLAY(display_), window, PropertyChangeMask);
        gdk_x11_display_error_trap_pop_ignored(display_);
        followed_ = window;
    }
    check_state();  // read after asking for changes, so none is missed in between
}

void FullScreenWatch::stop_following() {
    if (followed_ == None) return;
    gdk_x11_display_error_trap_push(display_);
    XSelectInput(GDK_DISPLAY_XDISPLAY(display_), followed_, NoEventMask);
    gdk_x11_display_error_trap_pop_ignored(display_);
    followed_ = None;
}

void FullScreenWatch::check_state() {
    bool full_screen = false;
    if (followed_ != None) {
        for (Atom state : property_items<Atom>(display_, followed_, state_atom_, XA_ATOM))
            full_screen = full_screen || state == full_screen_atom_;
    }
    if (full_screen == full_screen_) return;
    full_screen_ = full_screen;
    on_change_(full_screen);
}

}  // namespace zelo::gtk
