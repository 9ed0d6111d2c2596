#pragma once
#include <gtk/gtk.h>

namespace zelo::gtk {

// Marks the start steps "mapped" and "painted": the first time `window` is mapped, and the first
// frame drawn into it after that.
void mark_first_map_and_paint(GtkWindow* window);

}  // namespace zelo::gtk
