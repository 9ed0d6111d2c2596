/*
 * Keeps GTK's dark-theme setting in step with the desktop's colour preference. The constructor
 * notes GTK's own choice, subscribes to changes and watches for the portal's name; when the name
 * appears, the current value is read with ReadOne, or with Read where ReadOne is unknown. Read
 * replies and change signals both end in apply(), which sets the GTK property. GTK has to be
 * initialised before the object is made, and the callbacks hold a plain pointer to it, so the
 * destructor has to stop them.
 */
#include "host/gtk/desktop/desktop_color_scheme.h"

#include <gtk/gtk.h>

#include "host/base/guard.h"
#include "host/freedesktop/color_scheme.h"
#include "host/gtk/desktop/desktop_portal.h"

namespace zelo::gtk {
namespace {

using portal::kName, portal::kPath, portal::kSettings;
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

std::optional<uint32_t> color_scheme_of(GVariant* value) {
    return portal::read_setting<uint32_t>(value, G_VARIANT_TYPE_UINT32, g_variant_get_uint32);
}

// The scheme in a (v) reply; the reply is consumed.
std::optional<uint32_t> scheme_of_reply(GVariant* reply) {
    // The child is a new reference of its own, so both it and the reply are released once the
    // number has been copied out.
    GVariant* value = g_variant_get_child_value(reply, 0);
    const auto scheme = color_scheme_of(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return scheme;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme() {
    gboolean own = FALSE;
    g_object_get(gtk_settings_get_default(), kPreferDark, &own, nullptr);
    gtk_own_choice_ = own;
    connection_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!connection_) return;
    // Subscribing before the first read means that a change made around the time of that read is
    // still reported.
    subscription_ = g_dbus_connection_signal_subscribe(connection_.get(), kName, kSettings, "SettingChanged", kPath,
                                                       kNamespace, G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, this,
                                                       nullptr);
    // Asked without waiting, once the portal's name is on the bus: the window and its page are
    // made meanwhile and follow the answer live whenever it comes. A portal that the bus starts on
    // demand, that the desktop starts after this program or that restarts is asked again then.
    cancellable_ = adopt(g_cancellable_new());
    watch_ = g_bus_watch_name_on_connection(connection_.get(), kName, G_BUS_NAME_WATCHER_FLAGS_AUTO_START,
                                            on_portal_appeared, nullptr, this, nullptr);
}

DesktopColorScheme::~DesktopColorScheme() {
    // The watch goes first so that no new read can start. Cancelling then makes the open reads end
    // without a reply, and their callbacks leave this object alone.
    if (watch_ != 0) g_bus_unwatch_name(watch_);
    if (cancellable_) g_cancellable_cancel(cancellable_.get());
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(connection_.get(), subscription_);
}

void DesktopColorScheme::on_portal_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    static_cast<DesktopColorScheme*>(data)->read_later("ReadOne");
}

// Asks for the one setting by the given method, whose name also picks the callback. G_MAXINT means
// no timeout, so a slow portal is still heard. The call does not start the service itself, since
// the name watch already asks for that.
void DesktopColorScheme::read_later(const char* method) {
    g_dbus_connection_call(connection_.get(), kName, kPath, kSettings, method, g_variant_new("(ss)", kNamespace, kKey),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, cancellable_.get(),
                           g_str_equal(method, "ReadOne") ? on_read_one : on_read, this);
}

void DesktopColorScheme::on_read_one(GObject* connection, GAsyncResult* result, gpointer data) {
    GErrorHolder error;  // when cancelled, `data` may be gone
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    if (reply != nullptr) {
        static_cast<DesktopColorScheme*>(data)->apply(scheme_of_reply(reply));
        return;
    }
    // Only a missing method leads to the second attempt. After other errors, cancellation among
    // them, `data` is not touched and the theme stays as it is.
    if (error.matches(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD))
        static_cast<DesktopColorScheme*>(data)->read_later("Read");
}

void DesktopColorScheme::on_read(GObject* connection, GAsyncResult* result, gpointer data) {
    // The error is not needed: without a reply, for whatever reason, nothing is applied and `data`
    // is not used.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr);
    if (reply != nullptr) static_cast<DesktopColorScheme*>(data)->apply(scheme_of_reply(reply));
}

void DesktopColorScheme::apply(std::optional<uint32_t> color_scheme) {
    // The value 2 gives a light theme even where GTK's own choice was dark, and a later 0 or an
    // unreadable value brings that choice back.
    g_object_set(gtk_settings_get_default(), kPreferDark, gboolean(prefer_dark_theme(color_scheme, gtk_own_choice_)),
                 nullptr);
}

void DesktopColorScheme::on_setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                            GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    run_guarded("colour preference", [&] {
        const char* key = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", nullptr, &key, &value);
        // The subscription filters by namespace only, so other keys of the same namespace arrive
        // here too and are skipped. `key` is borrowed from the parameters, while `value` is a
        // reference to release.
        if (g_strcmp0(key, kKey) == 0) static_cast<DesktopColorScheme*>(data)->apply(color_scheme_of(value));
        g_variant_unref(value);
    });
}

}  // namespace zelo::gtk
