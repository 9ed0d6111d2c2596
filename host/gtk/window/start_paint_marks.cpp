/*
 * Marks two start steps, each once: both handlers disconnect themselves after marking, and return
 * FALSE so that the signal goes on to the other handlers.
 */
#include "host/gtk/window/start_paint_marks.h"

#include "host/base/start_steps.h"

namespace zelo::gtk {
namespace {

gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer) {
    mark_start_step("mapped");
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_map), nullptr);
    return FALSE;
}

// Runs after the window and the web view in it have drawn.
gboolean on_draw(GtkWidget* widget, cairo_t*, gpointer) {
    // A draw before the window is mapped does not count, and the handler stays connected for the
    // next one.
    if (!gtk_widget_get_mapped(widget)) return FALSE;
    mark_start_step("painted");
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_draw), nullptr);
    return FALSE;
}

}  // namespace

void mark_first_map_and_paint(GtkWindow* window) {
    g_signal_connect(window, "map-event", G_CALLBACK(on_map), nullptr);
    g_signal_connect_after(window, "draw", G_CALLBACK(on_draw), nullptr);
}

}  // namespace zelo::gtk
