#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "host/gtk/signal_connection.h"

namespace zelo::gtk {

// X11 lets any client destroy another client's window (`xdotool windowclose` does). GDK takes
// that for a fault of the program: it warns, and GTK then trips over the window's lost frame
// clock. This watch sees the destruction of a top-level's X window before GDK does, keeps it from
// GDK, and has the widget hidden and unrealized at once, before any other event; then `on_lost`
// runs. The errors of requests to the dead window are dropped (lost_resource_errors.h). Does
// nothing off X11.
class ForeignDestroyWatch {
public:
    ForeignDestroyWatch(GtkWidget* toplevel, std::function<void()> on_lost);
    ~ForeignDestroyWatch();
    ForeignDestroyWatch(const ForeignDestroyWatch&) = delete;
    ForeignDestroyWatch& operator=(const ForeignDestroyWatch&) = delete;

private:
    void on_realize(GtkWidget* widget);
    void on_unrealize(GtkWidget*);
    static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    static gboolean take_down(gpointer self);
    void stop_filtering();

    GtkWidget* widget_;
    std::function<void()> on_lost_;
    GdkWindow* filtered_ = nullptr;
    SignalConnection realize_, unrealize_;
    guint take_down_source_ = 0;
};

}  // namespace zelo::gtk
