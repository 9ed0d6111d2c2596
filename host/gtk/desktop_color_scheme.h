#pragma once
#include <gio/gio.h>

#include <cstdint>
#include <optional>

namespace zelo::gtk {

// Follows the desktop's light or dark preference through the Settings portal on the session bus
// and mirrors it into GTK's "gtk-application-prefer-dark-theme", from which WebKit answers the
// page's "prefers-color-scheme". Without a portal GTK's own setting stays as it is.
class DesktopColorScheme {
public:
    DesktopColorScheme();
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

private:
    static void on_setting_changed(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                   const char* signal, GVariant* parameters, gpointer self);
    std::optional<uint32_t> read();
    void apply(std::optional<uint32_t> color_scheme);

    GDBusConnection* connection_ = nullptr;
    guint subscription_ = 0;
    bool gtk_own_choice_ = false;
};

}  // namespace zelo::gtk
