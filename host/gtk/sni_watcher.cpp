/*
 * Follows whichever process owns the watcher's bus name and reports changes through on_change_.
 * When the name appears, the watcher is asked for its host property, and the reply goes through
 * set_state, as do host signals and the loss of the name. Registering the item is a separate step,
 * started by register_item. The calls share the cancellable pending_, which is non-null only while
 * a watcher owns the name; cancelling it ends every call made to that watcher.
 */
#include "host/gtk/sni_watcher.h"

#include <iostream>

#include "host/guard.h"

namespace zelo::gtk {

namespace {
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
// A watcher that has not taken the item by then is taken to show nothing.
constexpr int kRegistrationTimeoutMs = 5000;
}  // namespace

SniWatcher::SniWatcher(GDBusConnection* connection, std::string item_bus_name, ChangeHandler on_change)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))),
      item_bus_name_(std::move(item_bus_name)),
      on_change_(std::move(on_change)) {
    // The signal name is left open, so one subscription delivers both host signals and on_signal
    // sorts them out.
    signal_subscription_ = g_dbus_connection_signal_subscribe(connection_, nullptr, kWatcherInterface, nullptr,
                                                              kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                              on_signal, this, nullptr);
    // GDBus calls one of the two handlers soon after this even if the name has no owner, so a
    // first state is reported either way.
    name_watch_ = g_bus_watch_name_on_connection(connection_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                 on_appeared, on_vanished, this, nullptr);
}

SniWatcher::~SniWatcher() {
    // Cancelled calls still complete later from the main loop. Their callbacks recognise the
    // cancelled error and leave this object alone, which is why the cancelling must happen here.
    if (pending_ != nullptr) {
        g_cancellable_cancel(pending_);
        g_object_unref(pending_);
    }
    g_bus_unwatch_name(name_watch_);
    g_dbus_connection_signal_unsubscribe(connection_, signal_subscription_);
    g_object_unref(connection_);
}

void SniWatcher::on_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    if (self->pending_ != nullptr) {
        g_cancellable_cancel(self->pending_);
        g_object_unref(self->pending_);
    }
    // A fresh cancellable for each owner keeps late replies to calls made under the previous one
    // from being taken for the new watcher's.
    self->pending_ = g_cancellable_new();
    // A new watcher knows nothing of the item, so register_item must be able to send again.
    self->item_registered_ = false;
    self->item_refused_ = false;
    // Known once the watcher has said whether a host is there.
    self->ask_host_registered();
}

void SniWatcher::on_vanished(GDBusConnection*, const char*, gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    if (self->pending_ != nullptr) {
        g_cancellable_cancel(self->pending_);
        // Cleared to null, not just released: on_signal and register_item read null as "no
        // watcher".
        g_clear_object(&self->pending_);
    }
    self->item_registered_ = false;
    self->item_refused_ = false;
    self->set_state(false, false);
}

void SniWatcher::on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                           GVariant*, gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    if (self->pending_ == nullptr) return;  // no watcher owns the name now
    const std::string name = signal;
    if (name == "StatusNotifierHostRegistered") {
        self->set_state(true, true);
    } else if (name == "StatusNotifierHostUnregistered") {
        self->ask_host_registered();  // another host may still be there
    }
}

void SniWatcher::register_item() {
    if (pending_ == nullptr || item_registered_) return;
    // Set before the reply comes, so repeated calls send one request per watcher. It stays set
    // after a refusal too; only a change of the name's owner clears it.
    item_registered_ = true;
    g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, kWatcherInterface, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", item_bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kRegistrationTimeoutMs, pending_, on_item_registered, this);
}

void SniWatcher::on_item_registered(GObject* connection, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return;
    }
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    // A timeout counts as a refusal like any other error. The handler is called directly because
    // set_state compares only the watcher and host states, which a refusal does not change.
    if (!cancelled) {
        std::cerr << "The notification area did not take the tray icon: " << error->message << std::endl;
        auto* self = static_cast<SniWatcher*>(data);
        self->item_refused_ = true;
        run_guarded("tray icon", self->on_change_);
    }
    g_error_free(error);  // when cancelled, that watcher is gone, and `data` may be too
}

// Used when a watcher appears and again when a host leaves. The answer arrives in
// on_host_property.
void SniWatcher::ask_host_registered() {
    g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, pending_, on_host_property, this);
}

void SniWatcher::on_host_property(GObject* connection, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    if (reply == nullptr) {
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_error_free(error);
        if (cancelled) return;  // that watcher is gone, and `data` may be too
        // A watcher that cannot say whether a host is there is taken to have none.
        static_cast<SniWatcher*>(data)->set_state(true, false);
        return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The property arrives wrapped in a variant of any type, so its type is checked before it is
    // read as a boolean; another type counts as no host.
    const bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    static_cast<SniWatcher*>(data)->set_state(true, registered);
}

// The first call always reports, whatever the values, because known_ is still unset. After that,
// (true, true) twice in a row calls the handler once. The fields are stored before the handler
// runs, so it sees the new state.
void SniWatcher::set_state(bool present, bool host_registered) {
    const bool changed = !known_ || present != present_ || host_registered != host_registered_;
    known_ = true;
    present_ = present;
    host_registered_ = host_registered;
    if (changed) run_guarded("tray icon", on_change_);
}

}  // namespace zelo::gtk
