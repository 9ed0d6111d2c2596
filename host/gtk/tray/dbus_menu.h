/*
 * Serves the tray menu on a D-Bus connection and hands clicks back as the id of the picked entry.
 * After construction, one call to export_on puts it on the bus, and from then on GDBus drives it
 * through the two static callbacks until the destructor ends the registration.
 */
#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>

namespace zelo::gtk {

// The tray menu exported as com.canonical.dbusmenu, for StatusNotifierItem hosts that draw the
// menu themselves. The menu never changes, so its layout revision stays 1.
class DbusMenu {
public:
    using PickHandler = std::function<void(const std::string& id)>;

    explicit DbusMenu(PickHandler on_pick);
    ~DbusMenu();
    // GDBus keeps this object's address, so a copy would not be the one registered.
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    bool export_on(GDBusConnection* connection, const char* object_path, GError** error);

private:
    void handle_method(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);
    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                     const char* property, GError** error, gpointer self);

    void get_layout(GVariant* parameters, GDBusMethodInvocation* invocation);
    void get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation);
    void get_property(GVariant* parameters, GDBusMethodInvocation* invocation);
    void event(GVariant* parameters, GDBusMethodInvocation* invocation);
    void event_group(GVariant* parameters, GDBusMethodInvocation* invocation);
    void about_to_show_group(GVariant* parameters, GDBusMethodInvocation* invocation);

    // Runs inside the handling of the host's call, once the reply has been sent.
    PickHandler on_pick_;
    // Borrowed; the owner keeps it alive longer than this object.
    GDBusConnection* connection_ = nullptr;
    // 0 while the menu is not exported.
    guint registration_ = 0;
};

}  // namespace zelo::gtk
