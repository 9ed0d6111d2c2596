#pragma once
// What the desktop portal's clients share: its bus name, object and interfaces, and the value
// inside a setting's reply.
#include <gio/gio.h>

namespace zelo::gtk::portal {

constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// The value inside any number of variant wrappings (Read wraps a setting once more than
// ReadOne), with a reference of its own.
inline GVariant* unwrap(GVariant* value) {
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    return inner;
}

}  // namespace zelo::gtk::portal
