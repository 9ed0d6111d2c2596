/*
 * Collects the monitors, the active window and the pointer with direct X requests, and falls back
 * to GDK for the monitors. What cannot be read is left out of the result: the helpers return an
 * empty list, None or nullopt instead of failing. All rectangles and the point are in root window
 * coordinates, so they can be compared with each other.
 */
#include "host/gtk/window/persons_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

namespace zelo::gtk {
namespace {

std::vector<Rect> gdk_monitors(GdkDisplay* display) {
    const int count = gdk_display_get_n_monitors(display);
    std::vector<Rect> monitors;
    monitors.reserve(count);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle g;
        gdk_monitor_get_geometry(monitor, &g);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        // GDK counts in scaled units: at scale 2, a 1920x1080 monitor at x 1920 becomes 3840x2160
        // at x 3840.
        monitors.push_back({g.x * scale, g.y * scale, g.width * scale, g.height * scale});
    }
    return monitors;
}

// GDK 3 leaves out the monitors that have no output of their own, such as the halves an X client
// made of one wide screen; the window manager places windows on them all the same.
std::vector<Rect> randr_monitors(Display* x, Window root) {
    int event_base, error_base, major = 0, minor = 0;
    if (!XRRQueryExtension(x, &event_base, &error_base) || !XRRQueryVersion(x, &major, &minor)) return {};
    // The monitor list came with RandR 1.5: 1.4 returns empty here, while 1.5 and 2.0 go on.
    if (major < 1 || (major == 1 && minor < 5)) return {};
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(x, root, True, &count);
    std::vector<Rect> monitors;
    monitors.reserve(count);
    for (int i = 0; i < count; ++i) monitors.push_back({list[i].x, list[i].y, list[i].width, list[i].height});
    if (list) XRRFreeMonitors(list);
    return monitors;
}

Window active_window(Display* x, Window root, Atom active_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    // The call also succeeds when the property is missing or of another type, so type, format and
    // count are checked before the data is read.
    if (XGetWindowProperty(x, root, active_atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        active = *reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    if (data != nullptr) XFree(data);
    return active;
}

// The window's rectangle on the root window, if it is on screen.
std::optional<Rect> on_screen_rect(Display* x, Window root, Window window) {
    XWindowAttributes attributes;
    // A window that is minimized or otherwise unmapped is not viewable and gives no rectangle.
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
    int root_x = 0, root_y = 0;
    Window child;
    // The attributes give a position relative to the parent, often the window manager's frame, so
    // the window's own corner (0, 0) is translated to the root instead.
    if (!XTranslateCoordinates(x, window, root, 0, 0, &root_x, &root_y, &child)) return std::nullopt;
    return Rect{root_x, root_y, attributes.width, attributes.height};
}

std::optional<Point> pointer(Display* x, Window root) {
    Window root_back, child;
    int root_x, root_y, window_x, window_y;
    unsigned int mask;
    if (!XQueryPointer(x, root, &root_back, &child, &root_x, &root_y, &window_x, &window_y, &mask))
        return std::nullopt;  // on another X screen
    return Point{root_x, root_y};
}

}  // namespace

PersonsDesktop read_persons_desktop(GdkWindow* own_window) {
    GdkDisplay* display = gdk_window_get_display(own_window);
    PersonsDesktop desktop;
    if (!GDK_IS_X11_DISPLAY(display)) {
        desktop.monitors = gdk_monitors(display);
        return desktop;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(own_window)));
    gdk_x11_display_error_trap_push(display);  // the active window may be gone by now
    desktop.monitors = randr_monitors(x, root);
    const Window active = active_window(x, root, gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW"));
    // GDK finds the window only if this program knows it; then active_window stays unset.
    if (active != None && gdk_x11_window_lookup_for_display(display, active) == nullptr)
        desktop.active_window = on_screen_rect(x, root, active);
    desktop.pointer = pointer(x, root);
    gdk_x11_display_error_trap_pop_ignored(display);
    // Covers both a RandR that is too old and one that lists nothing.
    if (desktop.monitors.empty()) desktop.monitors = gdk_monitors(display);
    return desktop;
}

}  // namespace zelo::gtk
