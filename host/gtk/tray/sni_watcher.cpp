/*
 * Follows whether a StatusNotifierWatcher owns its bus name and whether it has a host that draws
 * icons, and calls on_change_ when either changes. The name watch leads to on_appeared and
 * on_vanished, and the watcher's signals lead to on_signal; what they learn ends in set_state.
 * pending_ is set only while a watcher owns the name, and it cancels the calls made to that
 * watcher. The item is offered when register_item is called, at most once per watcher.
 */
#include "host/gtk/tray/sni_watcher.h"

#include <iostream>

#include "host/base/guard.h"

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
    // One subscription lasts for the object's life, across watchers that come and go.
    signal_subscription_ = g_dbus_connection_signal_subscribe(connection, nullptr, kWatcherInterface, nullptr,
                                                              kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                              on_signal, this, nullptr);
    // GDBus also reports the situation at the start, so on_vanished runs when no watcher is there
    // and the owner hears of that too.
    name_watch_ = g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_appeared,
                                                 on_vanished, this, nullptr);
}

// Calls still under way carry `this`. Cancelling them first makes their callbacks return before
// they use it.
SniWatcher::~SniWatcher() {
    cancel_pending();
    g_bus_unwatch_name(name_watch_);
    g_dbus_connection_signal_unsubscribe(connection_.get(), signal_subscription_);
}

// Cancelling does not stop the callbacks: they still run later, with G_IO_ERROR_CANCELLED.
void SniWatcher::cancel_pending() {
    if (pending_) g_cancellable_cancel(pending_.get());
    pending_.reset();
}

void SniWatcher::on_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    self->cancel_pending();
    // A cancelled GCancellable stays cancelled, so each watcher gets a new one.
    self->pending_ = adopt(g_cancellable_new());
    // A new watcher does not know the item yet, so register_item may send it again.
    self->item_registered_ = false;
    self->item_refused_ = false;
    // Known once the watcher has said whether a host is there.
    self->ask_host_registered();
}

void SniWatcher::on_vanished(GDBusConnection*, const char*, gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    self->cancel_pending();
    self->item_registered_ = false;
    self->item_refused_ = false;
    // Comes last because it may run on_change_, which should find the flags already reset.
    self->set_state(false, false);
}

void SniWatcher::on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant*,
                           gpointer data) {
    auto* self = static_cast<SniWatcher*>(data);
    if (!self->pending_) return;  // no watcher owns the name now
    const std::string name = signal;
    if (name == "StatusNotifierHostRegistered") {
        self->set_state(true, true);
    } else if (name == "StatusNotifierHostUnregistered") {
        self->ask_host_registered();  // another host may still be there
    }
}

void SniWatcher::register_item() {
    if (!pending_ || item_registered_) return;
    // Set when the call is sent, not when it is answered, so a second call in the meantime sends
    // nothing. It stays set after a refusal, so the same watcher is not asked again.
    item_registered_ = true;
    g_dbus_connection_call(connection_.get(), kWatcherName, kWatcherPath, kWatcherInterface,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", item_bus_name_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, kRegistrationTimeoutMs, pending_.get(), on_item_registered, this);
}

void SniWatcher::on_item_registered(GObject* connection, GAsyncResult* result, gpointer data) {
    GErrorHolder error;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    // Success changes no state and does not call on_change_.
    if (reply != nullptr) {
        g_variant_unref(reply);
        return;
    }
    // When cancelled, that watcher is gone, and `data` may be too.
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    std::cerr << "The notification area did not take the tray icon: " << error.message() << std::endl;
    auto* self = static_cast<SniWatcher*>(data);
    // Also reached when the 5000 ms run out, so a watcher that does not answer counts as one that
    // refused. The flag is set before on_change_ runs, so the handler can see it.
    self->item_refused_ = true;
    run_guarded("tray icon", self->on_change_);
}

// Needs pending_ to be set: on_appeared has just created it, and on_signal returns early without
// it. The answer arrives in on_host_property.
void SniWatcher::ask_host_registered() {
    g_dbus_connection_call(connection_.get(), kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, pending_.get(), on_host_property, this);
}

void SniWatcher::on_host_property(GObject* connection, GAsyncResult* result, gpointer data) {
    GErrorHolder error;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    if (reply == nullptr) {
        if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // that watcher is gone, and `data` may be too
        // A watcher that cannot say whether a host is there is taken to have none.
        static_cast<SniWatcher*>(data)->set_state(true, false);
        return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The type is tested first because g_variant_get_boolean accepts only a boolean; a value of
    // another type counts as no host.
    const bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    static_cast<SniWatcher*>(data)->set_state(true, registered);
}

// known_ makes the first result count as a change even if it equals the starting values. After
// that, going from (true, false) to (true, true) calls the handler, and a second (true, true) does
// not. The fields are updated before the handler runs, so it sees the new state.
void SniWatcher::set_state(bool present, bool host_registered) {
    const bool changed = !known_ || present != present_ || host_registered != host_registered_;
    known_ = true;
    present_ = present;
    host_registered_ = host_registered;
    if (changed) run_guarded("tray icon", on_change_);
}

}  // namespace zelo::gtk
