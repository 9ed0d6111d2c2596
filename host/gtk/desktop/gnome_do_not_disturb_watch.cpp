#include "host/gtk/desktop/gnome_do_not_disturb_watch.h"

#include "host/base/guard.h"

namespace zelo::gtk {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.notifications";
constexpr const char* kKey = "show-banners";

// The installed schema with the key, with a reference of its own; none without it. Creating
// GSettings for a schema that is not installed would end the program.
GSettingsSchema* installed_schema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (schema != nullptr && !g_settings_schema_has_key(schema, kKey)) {
        g_settings_schema_unref(schema);
        return nullptr;
    }
    return schema;
}

}  // namespace

std::unique_ptr<GnomeDoNotDisturbWatch> GnomeDoNotDisturbWatch::start(std::function<void(bool)> on_change) {
    GSettingsSchema* schema = installed_schema();
    if (schema == nullptr) return nullptr;
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return std::make_unique<GnomeDoNotDisturbWatch>(settings, std::move(on_change));
}

GnomeDoNotDisturbWatch::GnomeDoNotDisturbWatch(GSettings* settings, std::function<void(bool)> on_change)
    : on_change_(std::move(on_change)), settings_(adopt(settings)) {
    changed_ = connect_signal<&GnomeDoNotDisturbWatch::on_changed>(settings, "changed::show-banners", this);
    // Reading the key also makes the backend report later changes.
    check();
}

void GnomeDoNotDisturbWatch::on_changed(GSettings*, const char*) { check(); }

void GnomeDoNotDisturbWatch::check() {
    const bool do_not_disturb = g_settings_get_boolean(settings_.get(), kKey) == FALSE;
    if (do_not_disturb == do_not_disturb_) return;
    do_not_disturb_ = do_not_disturb;
    run_guarded("GNOME Do Not Disturb watch", [&] { on_change_(do_not_disturb); });
}

}  // namespace zelo::gtk
