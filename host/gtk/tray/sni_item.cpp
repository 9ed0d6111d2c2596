/*
 * Puts a tray icon on the bus as an object whose properties a host reads and whose methods it
 * calls on a click. export_on registers the menu, then the item, then asks for the bus name, and
 * reports the outcome of the last step through on_name_. After that, on_get_property serves the
 * pictures and texts, and on_method_call passes clicks to the handlers. needs_attention_ is the
 * one value that changes what hosts see: set_needs_attention stores it and sends signals, and
 * status() and tool_tip() read it.
 */
#include "host/gtk/tray/sni_item.h"

#include <unistd.h>

#include <atomic>
#include <vector>

#include "host/base/guard.h"
#include "host/freedesktop/icon_pixels.h"
#include "host/gtk/tray/themed_icon.h"

namespace zelo::gtk {

namespace {

// The path that the StatusNotifierItem protocol expects when an item is registered by bus name
// alone, so it cannot be chosen freely.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// Used both to export the menu and as the Menu property, which is how a host finds it.
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kTitle = "Zelo Vay";
constexpr const char* kWaitingText =
    "A reminder is waiting behind a full-screen window or Do Not Disturb. Click to show it now.";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <method name="ContextMenu">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Scroll">
      <arg type="i" name="delta" direction="in"/>
      <arg type="s" name="orientation" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg type="s" name="status"/>
    </signal>
  </interface>
</node>)xml";

// Returns a full reference, not a floating one, so the value can be kept and handed out many
// times; the owner has to release it.
GVariant* make_pixmap(std::span<const IconImage> sizes) {
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    for (const IconImage& icon : sizes) {
        const std::vector<uint8_t> argb = argb32_network_order(icon.rgba);
        // The bytes are copied, so `argb` may go at the end of the round. The element size is 1,
        // so the length counts bytes: at four per pixel, a 16 by 16 icon has 1024.
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
        g_variant_builder_add(&pixmaps, "(ii@ay)", icon.width, icon.height, bytes);
    }
    return g_variant_ref_sink(g_variant_builder_end(&pixmaps));
}

// In process 4321 the first item gets the ending -4321-1 and the next -4321-2. The counter does
// not go back when an item is destroyed, and being atomic it gives no number twice across threads.
std::string next_bus_name() {
    static std::atomic<int> count{0};
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

}  // namespace

// Members are set up in the order the class declares them, whatever the order here. handlers_ has
// to stay declared before menu_, which copies its pick handler from it.
SniItem::SniItem(std::string id, TrayPicture picture, Handlers handlers)
    : id_(std::move(id)),
      icon_name_(installed_in_hicolor(picture.theme_name) ? picture.theme_name : ""),
      pixmap_(make_pixmap(picture.sizes)),
      attention_pixmap_(make_pixmap(picture.attention_sizes)),
      handlers_(std::move(handlers)),
      menu_(handlers_.menu_pick),
      bus_name_(next_bus_name()) {}

// The name goes first, so that hosts see the item leave before its object disappears. Either id is
// 0 if export_on did not get that far. The menu ends its own registration afterwards, when menu_
// is destroyed.
SniItem::~SniItem() {
    if (name_owner_id_ != 0) g_bus_unown_name(name_owner_id_);
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
    g_variant_unref(pixmap_);
    g_variant_unref(attention_pixmap_);
}

void SniItem::set_needs_attention(bool needs_attention) {
    // Setting the same value again sends no signals.
    if (needs_attention == needs_attention_) return;
    // Stored before the signals go out, because hosts respond to them by reading properties that
    // depend on it.
    needs_attention_ = needs_attention;
    // Before the export there is nobody to tell; the stored value shows up when a host first reads
    // the properties.
    if (registration_ == 0) return;
    if (needs_attention) {
        g_dbus_connection_emit_signal(connection_, nullptr, kItemPath, kItemInterface, "NewAttentionIcon", nullptr,
                                      nullptr);
    }
    // This signal carries the new status itself, while NewToolTip only tells hosts to read the
    // property again.
    g_dbus_connection_emit_signal(connection_, nullptr, kItemPath, kItemInterface, "NewStatus",
                                  g_variant_new("(s)", status()), nullptr);
    g_dbus_connection_emit_signal(connection_, nullptr, kItemPath, kItemInterface, "NewToolTip", nullptr, nullptr);
}

// Used for the Status property and for the NewStatus signal, so the two agree.
const char* SniItem::status() const { return needs_attention_ ? "NeedsAttention" : "Active"; }

// The fields are icon name, icon pixmaps, title and text. The text is filled only while the item
// needs attention.
GVariant* SniItem::tool_tip() const {
    return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), kTitle,
                         needs_attention_ ? kWaitingText : "");
}

// A true result means that the name was asked for, not that it is ours: `on_name` reports that
// later from the main loop. It can also be called with false after true, if the name is lost or
// the connection closes.
bool SniItem::export_on(GDBusConnection* connection, std::function<void(bool)> on_name, GError** error) {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
    connection_ = connection;
    // Both objects are registered before the name is requested, so a host that sees the name can
    // read the item and its menu at once.
    if (!menu_.export_on(connection, kMenuPath, error)) return false;
    registration_ = g_dbus_connection_register_object(connection, kItemPath, node->interfaces[0], &vtable, this,
                                                      nullptr, error);
    // The menu stays exported in this case until this object is destroyed.
    if (registration_ == 0) return false;

    on_name_ = std::move(on_name);
    // on_name_ is set before this call because both callbacks use it. Without queueing, a name
    // that is already taken leads to on_name_(false) instead of a wait.
    name_owner_id_ = g_bus_own_name_on_connection(
        connection, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const char*, gpointer self) { static_cast<SniItem*>(self)->on_name_(true); },
        [](GDBusConnection*, const char*, gpointer self) { static_cast<SniItem*>(self)->on_name_(false); }, this,
        nullptr);
    return true;
}

void SniItem::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                             GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniItem*>(data);
    // Copied because the reply below gives up the invocation, which owns the string.
    const std::string name = method;
    // None of the four methods returns anything, so one empty reply fits them all. It goes out
    // before the handlers run, so the host does not wait for them. SecondaryActivate and Scroll
    // end with it.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Coordinates from hosts are unreliable (some send 0, 0); the menu opens at the pointer instead.
    run_guarded("tray icon call", [&] {
        if (name == "Activate") self->handlers_.activate();
        else if (name == "ContextMenu") self->handlers_.context_menu();
    });
}

GVariant* SniItem::on_get_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                   GError** error, gpointer data) {
    auto* self = static_cast<SniItem*>(data);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->id_.c_str());
    if (name == "Status") return g_variant_new_string(self->status());
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    // A menu-only item would never get Activate for a left click.
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // GDBus drops one reference to a returned value that is not floating. The extra one taken here
    // keeps the stored picture alive for the next read.
    if (name == "IconPixmap") return g_variant_ref(self->pixmap_);
    if (name == "IconName") return g_variant_new_string(self->icon_name_.c_str());
    if (name == "AttentionIconPixmap") return g_variant_ref(self->attention_pixmap_);
    if (name == "OverlayIconPixmap") {
        // An empty array has no elements to take its type from, so the type is given.
        return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    }
    // The title names the item to hosts and to assistive tools; the tooltip says in words what
    // the attention picture shows.
    if (name == "Title") return g_variant_new_string(kTitle);
    if (name == "ToolTip") return self->tool_tip();
    if (name == "IconThemePath" || name == "OverlayIconName" || name == "AttentionIconName" ||
        name == "AttentionMovieName") {
        return g_variant_new_string("");
    }
    // Reached when a property is listed in the introspection text but has no branch above; a null
    // return needs `error` set.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Unknown property %s", property);
    return nullptr;
}

}  // namespace zelo::gtk
