#pragma once
#include <gtk/gtk.h>

namespace zelo::gtk {

// The X server's time now, as a time stamp for requests to the window manager: one older than the
// person's last input elsewhere would be refused. The server tells its time only in the event that
// answers a change to a window; a window that another client destroys never answers, and a wait
// for it lasts for good. So the time is asked of a window of the program's own that no other
// client is told of (never mapped, no name, no owner hints), made anew should it be lost; and the
// wait ends also on the destruction of that window, with the time of the last user input the
// program saw instead. GDK_CURRENT_TIME off X11.
guint32 server_time_now(GdkDisplay* display);

}  // namespace zelo::gtk
