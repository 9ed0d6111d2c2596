#include "host/gtk/window/foreign_destroy_watch.h"

#include <gdk/gdkx.h>

#include <utility>

#include "host/base/guard.h"

namespace zelo::gtk {

ForeignDestroyWatch::ForeignDestroyWatch(GtkWidget* toplevel, std::function<void()> on_lost)
    : widget_(toplevel), on_lost_(std::move(on_lost)) {
    realize_ = SignalConnection(widget_, "realize", G_CALLBACK(on_realize), this);
    unrealize_ = SignalConnection(widget_, "unrealize", G_CALLBACK(on_unrealize), this);
    if (gtk_widget_get_realized(widget_)) on_realize(widget_, this);
}

ForeignDestroyWatch::~ForeignDestroyWatch() {
    if (take_down_source_ != 0) {
        g_source_remove(take_down_source_);
        gdk_x11_display_error_trap_pop_ignored(gtk_widget_get_display(widget_));
    }
    stop_filtering();
}

void ForeignDestroyWatch::on_realize(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<ForeignDestroyWatch*>(data);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
    self->stop_filtering();
    self->filtered_ = window;
    gdk_window_add_filter(window, filter, self);
}

void ForeignDestroyWatch::on_unrealize(GtkWidget*, gpointer data) { static_cast<ForeignDestroyWatch*>(data)->stop_filtering(); }

void ForeignDestroyWatch::stop_filtering() {
    if (filtered_ != nullptr) gdk_window_remove_filter(std::exchange(filtered_, nullptr), filter, this);
}

GdkFilterReturn ForeignDestroyWatch::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* self = static_cast<ForeignDestroyWatch*>(data);
    const auto* event = static_cast<XEvent*>(xevent);
    if (event->type != DestroyNotify || self->filtered_ == nullptr ||
        event->xdestroywindow.window != GDK_WINDOW_XID(self->filtered_) || self->take_down_source_ != 0)
        return GDK_FILTER_CONTINUE;
    // Not from inside the filter: taking the widget down destroys the window whose filters GDK is
    // going through. Until then, whatever is sent to the dead window fails harmlessly.
    gdk_x11_display_error_trap_push(gtk_widget_get_display(self->widget_));
    self->take_down_source_ = g_idle_add_full(G_PRIORITY_HIGH, take_down, self, nullptr);
    return GDK_FILTER_REMOVE;
}

gboolean ForeignDestroyWatch::take_down(gpointer data) {
    auto* self = static_cast<ForeignDestroyWatch*>(data);
    self->take_down_source_ = 0;
    gtk_widget_hide(self->widget_);
    gtk_widget_unrealize(self->widget_);
    gdk_x11_display_error_trap_pop_ignored(gtk_widget_get_display(self->widget_));
    run_guarded("lost window", [&] { self->on_lost_(); });
    return G_SOURCE_REMOVE;
}

}  // namespace zelo::gtk
