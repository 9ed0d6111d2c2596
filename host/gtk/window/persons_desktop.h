#pragma once
#include <gdk/gdk.h>

#include "host/window/coming_forward.h"

namespace zelo::gtk {

// Reads from the X server where the person is working, in physical pixels: the monitors (RandR's
// monitor list, which holds the monitors an X client defined as well; GDK's where RandR is older
// than 1.5), the active window unless it is one of `own_window`'s program, and the pointer.
// Without an X11 display, the monitors only.
PersonsDesktop read_persons_desktop(GdkWindow* own_window);

}  // namespace zelo::gtk
