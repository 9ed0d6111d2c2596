/*
 * Reports whether the notification server is inhibited, read from the cached properties of a D-Bus
 * proxy. The constructor only starts creating the proxy. When it is ready, on_proxy stores it,
 * connects its signals and takes the first look through check, which speaks up only when the state
 * differs from the last one told.
 */
#include "host/gtk/desktop/notification_server_watch.h"

#include "host/base/guard.h"

namespace zelo::gtk {

NotificationServerWatch::NotificationServerWatch(std::function<void(bool)> on_change)
    : on_change_(std::move(on_change)), cancellable_(adopt(g_cancellable_new())) {
    // The proxy keeps the server's properties and follows the name: when a server starts, its
    // properties are read before the owner change is announced.
    const auto flags = GDBusProxyFlags(G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START |
                                       G_DBUS_PROXY_FLAGS_GET_INVALIDATED_PROPERTIES);
    g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, flags, nullptr, "org.freedesktop.Notifications",
                             "/org/freedesktop/Notifications", "org.freedesktop.Notifications", cancellable_.get(),
                             on_proxy, this);
}

// Cancelling makes a pending on_proxy get no proxy, so it returns before using this object.
NotificationServerWatch::~NotificationServerWatch() { g_cancellable_cancel(cancellable_.get()); }

void NotificationServerWatch::on_proxy(GObject*, GAsyncResult* result, gpointer data) {
    GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, nullptr);
    if (proxy == nullptr) return;  // no session bus, or cancelled: `data` may be gone
    auto* self = static_cast<NotificationServerWatch*>(data);
    // Stored before check runs, which reads the property through proxy_.
    self->proxy_ = adopt(proxy);
    self->properties_changed_ = connect_signal<&NotificationServerWatch::on_properties_changed>(proxy,
                                                                                                "g-properties-changed",
                                                                                                self);
    self->owner_changed_ = connect_signal<&NotificationServerWatch::on_owner_changed>(proxy, "notify::g-name-owner",
                                                                                      self);
    self->check();
}

void NotificationServerWatch::check() {
    // Null when no server runs or it lacks the property. Both count as not inhibited, as does a
    // value of another type, which g_variant_get_boolean must not be given.
    GVariant* value = g_dbus_proxy_get_cached_property(proxy_.get(), "Inhibited");
    const bool inhibited = value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
                           g_variant_get_boolean(value);
    if (value != nullptr) g_variant_unref(value);
    // The state starts as false, so a first reading of false is not told, one of true is.
    if (inhibited == inhibited_) return;
    inhibited_ = inhibited;
    run_guarded("notification server watch", [&] { on_change_(inhibited); });
}

}  // namespace zelo::gtk
