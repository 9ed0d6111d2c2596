#pragma once
#include <gio/gio.h>

#include <cstdint>
#include <optional>

#include "host/gtk/gobject_ptr.h"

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
    static void on_portal_appeared(GDBusConnection*, const char* name, const char* owner, gpointer self);
    void read_later(const char* method);
    static void on_read_one(GObject* connection, GAsyncResult* result, gpointer self);
    static void on_read(GObject* connection, GAsyncResult* result, gpointer self);
    void apply(std::optional<uint32_t> color_scheme);

    GObjectPtr<GDBusConnection> connection_;
    guint subscription_ = 0;
    guint watch_ = 0;
    GObjectPtr<GCancellable> cancellable_;
    bool gtk_own_choice_ = false;
};

}  // namespace zelo::gtk
