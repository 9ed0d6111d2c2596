/*
 * Tells whether GNOME's notification banners are switched off, as the Settings portal reports it.
 * Once on_proxy has the proxy, the value arrives by a read call or by the SettingChanged signal,
 * and both end in apply, which keeps the last state and tells only changes. Callbacks of pending
 * calls touch the object only after a result that rules out cancelling.
 */
#include "host/gtk/desktop/portal_do_not_disturb_watch.h"

#include "host/base/guard.h"
#include "host/gtk/desktop/desktop_portal.h"

namespace zelo::gtk {
namespace {

constexpr const char* kNamespace = "org.gnome.desktop.notifications";
constexpr const char* kKey = "show-banners";

// None for a value that is no boolean once unwrapped; apply then takes Do Not Disturb as off.
std::optional<bool> boolean_of(GVariant* value) {
    return portal::read_setting<bool>(value, G_VARIANT_TYPE_BOOLEAN, g_variant_get_boolean);
}

}  // namespace

PortalDoNotDisturbWatch::PortalDoNotDisturbWatch(std::function<void(bool)> on_change)
    : on_change_(std::move(on_change)), cancellable_(adopt(g_cancellable_new())) {
    // The setting is fetched by method call, so the proxy need not load properties.
    g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr, portal::kName,
                             portal::kPath, portal::kSettings, cancellable_.get(), on_proxy, this);
}

PortalDoNotDisturbWatch::~PortalDoNotDisturbWatch() { g_cancellable_cancel(cancellable_.get()); }

void PortalDoNotDisturbWatch::on_proxy(GObject*, GAsyncResult* result, gpointer data) {
    GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, nullptr);
    if (proxy == nullptr) return;  // no session bus, or cancelled: `data` may be gone
    auto* self = static_cast<PortalDoNotDisturbWatch*>(data);
    self->proxy_ = adopt(proxy);
    // Connected before the read, so that a change made while the read is under way is heard as
    // well.
    self->signal_ = connect_signal<&PortalDoNotDisturbWatch::on_signal>(proxy, "g-signal", self);
    self->owner_changed_ = connect_signal<&PortalDoNotDisturbWatch::on_owner_changed>(proxy, "notify::g-name-owner",
                                                                                      self);
    self->read("ReadOne");
}

void PortalDoNotDisturbWatch::on_signal(GDBusProxy*, const char*, const char* signal, GVariant* parameters) {
    // The type is checked first because g_variant_get needs a value that matches its format.
    if (g_strcmp0(signal, "SettingChanged") != 0 || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const char* name_space = nullptr;
    const char* key = nullptr;
    GVariant* value = nullptr;
    // The two strings still belong to parameters and must not be freed; value comes with its own
    // reference, dropped below whether or not the key matched.
    g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
    if (g_strcmp0(name_space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) apply(boolean_of(value));
    g_variant_unref(value);
}

// A portal that starts (again) is asked afresh; one that has gone says nothing any more.
void PortalDoNotDisturbWatch::on_owner_changed(GObject*, GParamSpec*) {
    char* owner = g_dbus_proxy_get_name_owner(proxy_.get());
    if (owner != nullptr) read("ReadOne");
    else apply(std::nullopt);
    g_free(owner);
}

// ReadOne is the current call; portals before version 2 have only Read.
void PortalDoNotDisturbWatch::read(const char* method) {
    g_dbus_proxy_call(proxy_.get(), method, g_variant_new("(ss)", kNamespace, kKey), G_DBUS_CALL_FLAGS_NONE, -1,
                      cancellable_.get(), g_str_equal(method, "ReadOne") ? on_read_one : on_read, this);
}

void PortalDoNotDisturbWatch::on_read_one(GObject* proxy, GAsyncResult* result, gpointer data) {
    GErrorHolder error;  // when cancelled, `data` may be gone
    GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, error.out());
    if (reply != nullptr) return static_cast<PortalDoNotDisturbWatch*>(data)->apply_reply(reply);
    // Only this error means that the portal lacks ReadOne; any other leaves the last state
    // standing.
    if (error.matches(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD))
        static_cast<PortalDoNotDisturbWatch*>(data)->read("Read");
}

void PortalDoNotDisturbWatch::on_read(GObject* proxy, GAsyncResult* result, gpointer data) {
    GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, nullptr);
    if (reply != nullptr) static_cast<PortalDoNotDisturbWatch*>(data)->apply_reply(reply);
}

// A (v) reply; consumed.
void PortalDoNotDisturbWatch::apply_reply(GVariant* reply) {
    // ReadOne gives (<false>) and Read (<<false>>); boolean_of strips both down to false.
    GVariant* value = g_variant_get_child_value(reply, 0);
    apply(boolean_of(value));
    g_variant_unref(value);
    g_variant_unref(reply);
}

void PortalDoNotDisturbWatch::apply(std::optional<bool> show_banners) {
    // The key is the inverse of the state told: false gives on, true gives off, and no value gives
    // off too.
    const bool do_not_disturb = show_banners.has_value() && !*show_banners;
    if (do_not_disturb == do_not_disturb_) return;
    do_not_disturb_ = do_not_disturb;
    run_guarded("Do Not Disturb watch", [&] { on_change_(do_not_disturb); });
}

}  // namespace zelo::gtk
