/*
 * Tells the page whether the desktop looks dark, and keeps it told. A user script carries the
 * value into each document as it starts; a change of either watched GTK setting replaces that
 * script for later documents and runs another in the page now loaded. dark_ holds the value last
 * told.
 */
#include "host/gtk/window/page_color_scheme.h"

#include <optional>
#include <string>

#include "host/freedesktop/color_scheme.h"
#include "host/base/guard.h"

namespace zelo::gtk {
namespace {

bool dark_from_gtk_settings() {
    gboolean prefer_dark = FALSE;
    char* theme_name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme_name, nullptr);
    // An unset GTK_THEME is passed on as nullopt, which keeps it apart from one that is set but
    // empty.
    const char* variable = g_getenv("GTK_THEME");
    const bool dark = dark_appearance(prefer_dark, theme_name ? theme_name : "",
                                      variable ? std::optional<std::string_view>(variable) : std::nullopt);
    g_free(theme_name);
    return dark;
}

}  // namespace

PageColorScheme::PageColorScheme(WebKitUserContentManager* content, WebKitWebView* view)
    : content_(content), view_(view), dark_(dark_from_gtk_settings()) {
    set_start_script();
    GtkSettings* settings = gtk_settings_get_default();
    prefer_dark_changed_ = SignalConnection(settings, "notify::gtk-application-prefer-dark-theme",
                                            G_CALLBACK(on_setting_changed), this);
    theme_changed_ = SignalConnection(settings, "notify::gtk-theme-name", G_CALLBACK(on_setting_changed), this);
}

PageColorScheme::~PageColorScheme() {
    // The handlers hold a bare pointer to this object, so they go before anything they use.
    prefer_dark_changed_.disconnect();
    theme_changed_.disconnect();
    if (start_script_) webkit_user_script_unref(start_script_);
}

void PageColorScheme::set_start_script() {
    // The old script has to leave the content manager first, or the next document would run both.
    if (start_script_) {
        webkit_user_content_manager_remove_script(content_, start_script_);
        webkit_user_script_unref(start_script_);
    }
    const std::string script = page_color_scheme_script(dark_);
    start_script_ = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, start_script_);
}

void PageColorScheme::on_setting_changed(GtkSettings*, GParamSpec*, gpointer data) {
    auto* self = static_cast<PageColorScheme*>(data);
    run_guarded("colour preference for the page", [&] {
        const bool dark = dark_from_gtk_settings();
        // Going from one dark theme to another gives true again and stops here, so the page hears
        // only of real changes.
        if (dark == self->dark_) return;
        self->dark_ = dark;
        self->set_start_script();
        const std::string change = page_color_scheme_change(dark);
        webkit_web_view_evaluate_javascript(self->view_, change.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    });
}

}  // namespace zelo::gtk
