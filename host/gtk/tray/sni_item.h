#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>

#include "host/gtk/tray/dbus_menu.h"
#include "host/tray/tray_picture.h"

namespace zelo::gtk {

// One StatusNotifierItem with its menu, exported on the session bus under a bus name of its own
// (org.kde.StatusNotifierItem-<pid>-<n>), so that every running copy has its own icon.
class SniItem {
public:
    struct Handlers {
        std::function<void()> activate;      // the host's primary click
        std::function<void()> context_menu;  // a host that wants the item to show its menu
        DbusMenu::PickHandler menu_pick;
    };

    // The item names its icon in the icon theme when it is installed in hicolor, and always sends
    // the picture's pixels too, for hosts that draw only those. The attention picture shows while
    // the item needs attention.
    SniItem(std::string id, TrayPicture picture, Handlers handlers);
    ~SniItem();
    SniItem(const SniItem&) = delete;
    SniItem& operator=(const SniItem&) = delete;

    // Exports the item and its menu, then asks for the bus name; `on_name` says whether the name
    // became ours.
    bool export_on(GDBusConnection* connection, std::function<void(bool owned)> on_name, GError** error);

    const std::string& bus_name() const { return bus_name_; }

    // Status "NeedsAttention" with the attention icon and a tooltip that says why, or back to
    // "Active" without one; hosts are told.
    void set_needs_attention(bool needs_attention);

private:
    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);
    const char* status() const;
    GVariant* tool_tip() const;
    static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                     const char* property, GError** error, gpointer self);

    std::string id_;
    std::string icon_name_;  // empty when the icon is not installed
    GVariant* pixmap_;       // a(iiay), built once: hosts read it often
    GVariant* attention_pixmap_;
    bool needs_attention_ = false;
    Handlers handlers_;
    DbusMenu menu_;
    std::string bus_name_;
    std::function<void(bool)> on_name_;
    GDBusConnection* connection_ = nullptr;
    guint registration_ = 0;
    guint name_owner_id_ = 0;
};

}  // namespace zelo::gtk
