#pragma once
#include <gio/gio.h>

#include <functional>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// Follows the notification server's "Inhibited" property (org.freedesktop.Notifications on the
// session bus): how desktops without the Settings portal's notification keys say that Do Not
// Disturb is on. A server that is not running is not started; one that comes later is followed.
class NotificationServerWatch {
public:
    // `on_change` is told each change, on the loop thread.
    explicit NotificationServerWatch(std::function<void(bool inhibited)> on_change);
    ~NotificationServerWatch();
    NotificationServerWatch(const NotificationServerWatch&) = delete;
    NotificationServerWatch& operator=(const NotificationServerWatch&) = delete;

private:
    static void on_proxy(GObject*, GAsyncResult* result, gpointer self);
    static void on_properties_changed(GDBusProxy*, GVariant*, GStrv, gpointer self);
    static void on_owner_changed(GObject*, GParamSpec*, gpointer self);
    void check();

    std::function<void(bool)> on_change_;
    GObjectPtr<GCancellable> cancellable_;
    GObjectPtr<GDBusProxy> proxy_;
    SignalConnection properties_changed_, owner_changed_;
    bool inhibited_ = false;
};

}  // namespace zelo::gtk
