#include "host/gtk/window/server_time.h"

#include <gdk/gdkx.h>

namespace zelo::gtk {
namespace {

// The program's clock window: made once per display, and again if it was destroyed.
GdkWindow* clock_window(GdkDisplay* display) {
    static GdkWindow* window = nullptr;
    if (window != nullptr && !gdk_window_is_destroyed(window) && gdk_window_get_display(window) == display)
        return window;
    if (window != nullptr) g_object_unref(window);
    GdkWindowAttr attributes{};
    attributes.x = attributes.y = -100;
    attributes.width = attributes.height = 1;
    attributes.wclass = GDK_INPUT_ONLY;
    attributes.window_type = GDK_WINDOW_TEMP;  // override-redirect: the window manager never sees it
    attributes.event_mask = GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK;
    window = gdk_window_new(gdk_screen_get_root_window(gdk_display_get_default_screen(display)), &attributes,
                            GDK_WA_X | GDK_WA_Y);
    // Its property changes and its destruction come to this client whatever GDK selects.
    XSelectInput(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), PropertyChangeMask | StructureNotifyMask);
    return window;
}

struct Awaited {
    Window window;
    Atom property;
};

// Xlib fixes the predicate's type, a pointer to mutable data included.
Bool answers_the_change(Display*, XEvent* event, XPointer data) {  // NOLINT(readability-non-const-parameter)
    const auto* awaited = reinterpret_cast<const Awaited*>(data);
    if (event->type == PropertyNotify)
        return event->xproperty.window == awaited->window && event->xproperty.atom == awaited->property;
    return event->type == DestroyNotify && event->xdestroywindow.window == awaited->window;
}

}  // namespace

guint32 server_time_now(GdkDisplay* display) {
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return GDK_CURRENT_TIME;
    GdkWindow* window = clock_window(display);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    Awaited awaited{GDK_WINDOW_XID(window), gdk_x11_get_xatom_by_name_for_display(display, "_ZELO_VAY_CLOCK")};
    gdk_x11_display_error_trap_push(display);
    XChangeProperty(xdisplay, awaited.window, awaited.property, awaited.property, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XIfEvent(xdisplay, &event, answers_the_change, reinterpret_cast<XPointer>(&awaited));
    gdk_x11_display_error_trap_pop_ignored(display);
    if (event.type == PropertyNotify) return event.xproperty.time;
    XPutBackEvent(xdisplay, &event);  // GDK learns of the loss, and the next call makes a new window
    return gdk_x11_display_get_user_time(display);
}

}  // namespace zelo::gtk
