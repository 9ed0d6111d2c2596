#include "host/gtk/tray/xembed_tray_watch.h"

#include <gdk/gdkx.h>

#include <string>

#include "host/base/guard.h"

namespace zelo::gtk {

namespace {
GdkDisplay* x11_display() {
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}
}  // namespace

XEmbedTrayWatch::XEmbedTrayWatch(ChangeHandler on_change) : on_change_(std::move(on_change)) {
    GdkDisplay* display = x11_display();
    if (display == nullptr) return;
    const int screen = XDefaultScreen(GDK_DISPLAY_XDISPLAY(display));
    selection_ = gdk_atom_intern(("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), FALSE);
    // A clipboard for the selection makes GDK ask the X server (XFixes) for its owner changes,
    // including the owner's window going away when the tray dies.
    owner_change_ = connect_signal<&XEmbedTrayWatch::on_owner_change>(gtk_clipboard_get_for_display(display,
                                                                                                    selection_),
                                                                      "owner-change", this);
}

bool XEmbedTrayWatch::present() const {
    GdkDisplay* display = x11_display();
    if (display == nullptr || selection_ == GDK_NONE) return false;
    // GDK only reports owners that are its own windows, so ask the X server directly.
    return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), gdk_x11_atom_to_xatom_for_display(display, selection_)) !=
           None;
}

}  // namespace zelo::gtk
