#pragma once
#include <gdk/gdk.h>

namespace zelo::gtk {

// When another client destroys one of our X windows, the server answers every request the
// program sent to it (and to what hangs off it: the pixmaps and pictures GTK draws with) with an
// error, until the program has read the window's DestroyNotify; GDK takes any such error for a
// fault of the program and ends it. From this call on, errors that only say "that window,
// pixmap, drawable or picture no longer exists" about one of the program's own resource IDs are
// dropped on this display; every other error still reaches GDK. Does nothing off X11; calling it
// again for the same display changes nothing.
void drop_errors_about_lost_own_resources(GdkDisplay* display);

}  // namespace zelo::gtk
