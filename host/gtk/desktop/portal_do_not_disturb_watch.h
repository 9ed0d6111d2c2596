#pragma once
#include <gio/gio.h>

#include <functional>
#include <optional>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// Follows Do Not Disturb where the Settings portal publishes it: "show-banners" false in the
// namespace "org.gnome.desktop.notifications". A portal without that key reports nothing.
class PortalDoNotDisturbWatch {
public:
    // `on_change` is told each change, on the loop thread.
    explicit PortalDoNotDisturbWatch(std::function<void(bool do_not_disturb)> on_change);
    ~PortalDoNotDisturbWatch();
    PortalDoNotDisturbWatch(const PortalDoNotDisturbWatch&) = delete;
    PortalDoNotDisturbWatch& operator=(const PortalDoNotDisturbWatch&) = delete;

private:
    static void on_proxy(GObject*, GAsyncResult* result, gpointer self);
    static void on_signal(GDBusProxy*, const char* sender, const char* signal, GVariant* parameters, gpointer self);
    static void on_owner_changed(GObject*, GParamSpec*, gpointer self);
    void read(const char* method);
    static void on_read_one(GObject* proxy, GAsyncResult* result, gpointer self);
    static void on_read(GObject* proxy, GAsyncResult* result, gpointer self);
    void apply_reply(GVariant* reply);
    void apply(std::optional<bool> show_banners);

    std::function<void(bool)> on_change_;
    GObjectPtr<GCancellable> cancellable_;
    GObjectPtr<GDBusProxy> proxy_;
    SignalConnection signal_, owner_changed_;
    bool do_not_disturb_ = false;
};

}  // namespace zelo::gtk
