/*
 * Keeps a GDK filter on a top-level's X window while the widget is realized, and takes the widget
 * down if that window is destroyed from outside. filter() catches the DestroyNotify and schedules
 * take_down(), which runs from the main loop and then calls the owner. A nonzero take_down_source_
 * means that is pending.
 */
#include "host/gtk/window/foreign_destroy_watch.h"

#include <gdk/gdkx.h>

#include <utility>

#include "host/base/guard.h"
#include "host/gtk/gtk3_compat.h"
#include "host/gtk/window/lost_resource_errors.h"

namespace zelo::gtk {

ForeignDestroyWatch::ForeignDestroyWatch(GtkWidget* toplevel, std::function<void()> on_lost)
    : widget_(toplevel), on_lost_(std::move(on_lost)) {
    realize_ = connect_signal<&ForeignDestroyWatch::on_realize>(widget_, "realize", this);
    unrealize_ = connect_signal<&ForeignDestroyWatch::on_unrealize>(widget_, "unrealize", this);
    // A widget realized before this point will not emit "realize" for its present window.
    if (gtk_widget_get_realized(widget_)) on_realize(widget_);
}

ForeignDestroyWatch::~ForeignDestroyWatch() {
    if (take_down_source_ != 0) g_source_remove(take_down_source_);
    stop_filtering();
}

void ForeignDestroyWatch::on_realize(GtkWidget* widget) {
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
    drop_errors_about_lost_own_resources(gdk_window_get_display(window));
    // Leaves at most one filter installed, on the window in filtered_.
    stop_filtering();
    filtered_ = window;
    gdk_window_add_filter(window, filter, this);
}

void ForeignDestroyWatch::on_unrealize(GtkWidget*) { stop_filtering(); }

void ForeignDestroyWatch::stop_filtering() {
    // Harmless when repeated, as filtered_ is emptied by the first call.
    if (filtered_ != nullptr) gdk_window_remove_filter(std::exchange(filtered_, nullptr), filter, this);
}

GdkFilterReturn ForeignDestroyWatch::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* self = static_cast<ForeignDestroyWatch*>(data);
    const auto* event = static_cast<XEvent*>(xevent);
    // The id is compared because a window can also receive DestroyNotify for its children.
    if (event->type != DestroyNotify || self->filtered_ == nullptr ||
        event->xdestroywindow.window != gtk3::x11_id(self->filtered_) || self->take_down_source_ != 0)
        return GDK_FILTER_CONTINUE;
    // Not from inside the filter: taking the widget down destroys the window whose filters GDK is
    // going through. Until then, whatever is sent to the dead window fails harmlessly.
    self->take_down_source_ = g_idle_add_full(G_PRIORITY_HIGH, take_down, self, nullptr);
    return GDK_FILTER_REMOVE;
}

gboolean ForeignDestroyWatch::take_down(gpointer data) {
    auto* self = static_cast<ForeignDestroyWatch*>(data);
    // The source ends on return, so the destructor must not remove it again.
    self->take_down_source_ = 0;
    gtk_widget_hide(self->widget_);
    gtk_widget_unrealize(self->widget_);
    run_guarded("lost window", [&] { self->on_lost_(); });
    return G_SOURCE_REMOVE;
}

}  // namespace zelo::gtk
