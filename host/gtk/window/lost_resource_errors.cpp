#include "host/gtk/window/lost_resource_errors.h"

#include <X11/Xlibint.h>
// Xlibint.h defines min and max as macros, which the standard headers cannot take.
#undef min
#undef max

#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>

#include <array>

namespace zelo::gtk {
namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// The hooks this file replaced, by error code, to pass on what it does not drop. One display is
// all the program opens.
Display* hooked_display = nullptr;
std::array<WireToError, 256> passed_on{};

bool own_resource(Display* display, XID id) {
    const auto* priv = reinterpret_cast<_XDisplay*>(display);
    return (id & ~priv->resource_mask) == priv->resource_base;
}

// Xlib calls this as it reads the error off the wire, before any error handler, so GDK's error
// traps (which swap the process-wide handler) cannot get in its way. False drops the error.
Bool on_error(Display* display, XErrorEvent* error, xError* wire) {
    if (own_resource(display, error->resourceid)) return False;
    const WireToError next = passed_on.at(error->error_code);
    return next != nullptr ? next(display, error, wire) : True;
}

void hook(Display* display, int code) { passed_on.at(code) = XESetWireToError(display, code, on_error); }

}  // namespace

void drop_errors_about_lost_own_resources(GdkDisplay* gdk_display) {
    if (gdk_display == nullptr || !GDK_IS_X11_DISPLAY(gdk_display)) return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_display);
    if (display == hooked_display) return;
    hooked_display = display;
    for (int code : {BadWindow, BadPixmap, BadDrawable}) hook(display, code);
    int event_base = 0;
    int error_base = 0;
    if (XRenderQueryExtension(display, &event_base, &error_base)) hook(display, error_base + BadPicture);
}

}  // namespace zelo::gtk
