#pragma once
// What the desktop portal's clients share: its bus name, object and interfaces, and the value
// inside a setting's reply.
#include <gio/gio.h>

#include <optional>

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

// The setting in `value` read by `get` when, unwrapped, it is of `type`; none otherwise.
template <typename T, typename Get>
std::optional<T> read_setting(GVariant* value, const GVariantType* type, Get get) {
    GVariant* inner = unwrap(value);
    std::optional<T> setting;
    if (g_variant_is_of_type(inner, type)) setting = static_cast<T>(get(inner));
    g_variant_unref(inner);
    return setting;
}

}  // namespace zelo::gtk::portal
