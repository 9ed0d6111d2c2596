#include "host/gtk/desktop/full_screen_watch.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <vector>

#include "host/base/guard.h"
#include "host/gtk/gtk3_compat.h"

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

FullScreenWatch::FullScreenWatch(LoopTimer& timer, std::function<void(bool)> on_change,
                                 std::function<void(bool)> on_own_window_active)
    : full_screen_(timer, kSettleTime, std::move(on_change)), on_own_window_active_(std::move(on_own_window_active)) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
    display_ = display;
    root_ = gtk3::x11_id(gtk3::root_window());
    active_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW");
    state_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    full_screen_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    gtk3::receive_root_property_changes();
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
    run_guarded("full-screen watch", [&] {
        switch (event->type) {
            case PropertyNotify:
                if (event->xproperty.window == self->root_ && event->xproperty.atom == self->active_atom_)
                    self->follow_active_window();
                else if (event->xproperty.window == self->followed_ && event->xproperty.atom == self->state_atom_)
                    self->check_state();
                break;
            case MapNotify:
            case UnmapNotify:
                if (event->xany.window == self->followed_) self->check_state();
                break;
            case DestroyNotify:
                // Closed for good: no reason to wait for it to come back. The window manager may
                // still name it active; that it is gone is all the watch needs to know.
                if (event->xdestroywindow.window == self->followed_) {
                    self->followed_ = None;
                    self->full_screen_.clear_now();
                }
                break;
            default: break;
        }
    });
    return GDK_FILTER_CONTINUE;
}

void FullScreenWatch::follow_active_window() {
    const auto active = property_items<Window>(display_, root_, active_atom_, XA_WINDOW);
    const Window window = active.empty() ? None : active.front();
    // The program's own windows are GDK's, with their own event masks; they are never full screen.
    const bool own = window != None && gdk_x11_window_lookup_for_display(display_, window) != nullptr;
    if (window != followed_ || window == None) {
        stop_following();
        if (window != None && !own) {
            gdk_x11_display_error_trap_push(display_);
            XSelectInput(GDK_DISPLAY_XDISPLAY(display_), window, PropertyChangeMask | StructureNotifyMask);
            gdk_x11_display_error_trap_pop_ignored(display_);
            followed_ = window;
        }
    }
    check_state();  // read after asking for changes, so none is missed in between
    if (own != own_window_active_) {
        own_window_active_ = own;
        on_own_window_active_(own);
    }
}

void FullScreenWatch::stop_following() {
    if (followed_ == None) return;
    gdk_x11_display_error_trap_push(display_);
    XSelectInput(GDK_DISPLAY_XDISPLAY(display_), followed_, NoEventMask);
    gdk_x11_display_error_trap_pop_ignored(display_);
    followed_ = None;
}

void FullScreenWatch::check_state() { full_screen_.set(followed_ != None && followed_is_full_screen()); }

// A window that no longer exists, cannot be read or is not on screen (minimized, withdrawn) is
// not full screen, whatever its state property still says.
bool FullScreenWatch::followed_is_full_screen() {
    XWindowAttributes attributes{};
    gdk_x11_display_error_trap_push(display_);
    const Status read = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display_), followed_, &attributes);
    const int error = gdk_x11_display_error_trap_pop(display_);
    if (read == 0 || error != 0 || attributes.map_state != IsViewable) return false;
    for (Atom state : property_items<Atom>(display_, followed_, state_atom_, XA_ATOM))
        if (state == full_screen_atom_) return true;
    return false;
}

}  // namespace zelo::gtk
