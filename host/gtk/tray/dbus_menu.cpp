/*
 * Answers the D-Bus calls with which a host reads a menu, draws it and reports clicks on it. GDBus
 * calls on_method_call with the object's address, and handle_method passes the call to one method
 * per request. Reads are built afresh from tray_menu(): node_properties gives an entry's values,
 * property_map filters them, and layout_node arranges them as a tree. Clicks take the other way,
 * from a number through tray_menu_pick_id to on_pick_, after the reply has gone out. Numbers sent
 * by a host go through known_number before their properties are looked up.
 */
#include "host/gtk/tray/dbus_menu.h"

#include <optional>
#include <vector>

#include "host/base/guard.h"
#include "host/freedesktop/tray_menu_numbers.h"
#include "host/tray/tray.h"

namespace zelo::gtk {

namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
// GetLayout sends this with the layout. LayoutUpdated is declared below but not emitted here, so a
// host is not told of a later revision.
constexpr guint32 kLayoutRevision = 1;

// GDBus checks the arguments of a call against these signatures before on_method_call runs, and
// checks replies against them too. The format strings in the methods below therefore have to
// change together with this text.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>)xml";

// Must be true before node_properties is called, because that function dereferences the result of
// tray_menu_item for any number but the root's.
bool known_number(int32_t number) { return number == kTrayMenuRoot || tray_menu_item(number) != nullptr; }

// Every property of one menu node; hosts take absent ones at their defaults (visible, enabled,
// standard type, no toggle).
std::vector<std::pair<const char*, GVariant*>> node_properties(int32_t number) {
    // The root has no TrayMenuItem behind it, so it is handled before the lookup.
    if (number == kTrayMenuRoot) return {{"children-display", g_variant_new_string("submenu")}};
    const TrayMenuItem& item = *tray_menu_item(number);
    // A separator returns early and so carries no label, enabled or visible entry.
    if (item.separator) return {{"type", g_variant_new_string("separator")}};
    // The values are floating references. Whoever calls this has to hand each one to a container
    // or sink and release it, or it leaks.
    std::vector<std::pair<const char*, GVariant*>> properties = {
        {"label", g_variant_new_string(item.title.c_str())},
        {"enabled", g_variant_new_boolean(item.enabled)},
        {"visible", g_variant_new_boolean(TRUE)},
    };
    // Only a selected entry gets toggle properties: it has five properties in all, an unselected
    // one three.
    if (item.selected) {
        properties.push_back({"toggle-type", g_variant_new_string("checkmark")});
        properties.push_back({"toggle-state", g_variant_new_int32(1)});
    }
    return properties;
}

// a{sv} of the node's properties, only those named when `names` is not empty.
GVariant* property_map(int32_t number, const char* const* names) {
    GVariantBuilder map;
    g_variant_builder_init(&map, G_VARIANT_TYPE("a{sv}"));
    for (auto& [name, value] : node_properties(number)) {
        // An empty list from the host arrives as an array whose first pointer is null, so both the
        // array and its first element are tested before g_strv_contains reads it. The add in this
        // branch takes over the floating value.
        if (names == nullptr || names[0] == nullptr || g_strv_contains(names, name)) {
            g_variant_builder_add(&map, "{sv}", name, value);
        } else {
            // A value that was filtered out still has its floating reference; sinking it and
            // dropping it frees it. With names holding only "label", a selected entry has one
            // value added and four freed here.
            g_variant_unref(g_variant_ref_sink(value));
        }
    }
    return g_variant_builder_end(&map);
}

// Builds one node as number, properties and children. Only the root gets children, so depth
// matters for it alone: 0 gives the root with an empty list, 1 gives the entries too, and -1,
// which means no limit, also passes the test and calls the entries with -2. The recursion stops at
// the entries as long as tray_menu_number does not yield the root's number.
GVariant* layout_node(int32_t number, int depth, const char* const* names) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (number == kTrayMenuRoot && depth != 0) {
        for (std::size_t i = 0; i < tray_menu().size(); ++i) {
            g_variant_builder_add(&children, "v", layout_node(tray_menu_number(i), depth - 1, names));
        }
    }
    // The "av" in the format takes the builder itself and ends it, so there is no
    // g_variant_builder_end for the children. The "@" takes the finished map and its floating
    // reference.
    return g_variant_new("(i@a{sv}av)", number, property_map(number, names), &children);
}

// Replying gives up the invocation, so callers return at once and must not answer it again.
void return_unknown_id(GDBusMethodInvocation* invocation, int32_t number) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "No menu item with id %d", number);
}

}  // namespace

// Nothing is on the bus yet; that begins with export_on.
DbusMenu::DbusMenu(PickHandler on_pick) : on_pick_(std::move(on_pick)) {}

// GDBus holds a plain pointer to this object, so the registration has to end before the object
// does. The id is 0 when export_on was not called or failed. No reference to the connection is
// taken, so it must still be alive here.
DbusMenu::~DbusMenu() {
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
}

// Call this once per object: registration_ keeps a single id, and the destructor removes just that
// one. On failure, for example when the path already carries this interface, it returns false and
// `error` says why.
bool DbusMenu::export_on(GDBusConnection* connection, const char* object_path, GError** error) {
    // Parsed on the first export and then shared by all DbusMenu objects. It is not freed, since
    // registrations go on using the interface description.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
    connection_ = connection;
    registration_ = g_dbus_connection_register_object(connection, object_path, node->interfaces[0], &vtable, this,
                                                      nullptr, error);
    return registration_ != 0;
}

// `data` is the `this` that export_on registered. The static function exists because GDBus takes
// plain C callbacks; the work is in handle_method.
void DbusMenu::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    const auto failure = run_guarded("menu call", [&] {
        static_cast<DbusMenu*>(data)->handle_method(method, parameters, invocation);
    });
    if (failure)
        g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, failure->c_str());
}

// Each branch has to answer the invocation once, with a value or an error, or the host waits until
// its call times out.
void DbusMenu::handle_method(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    auto* self = this;
    const std::string name = method;
    if (name == "GetLayout") {
        self->get_layout(parameters, invocation);
    } else if (name == "GetGroupProperties") {
        self->get_group_properties(parameters, invocation);
    } else if (name == "GetProperty") {
        self->get_property(parameters, invocation);
    } else if (name == "Event") {
        self->event(parameters, invocation);
    } else if (name == "EventGroup") {
        self->event_group(parameters, invocation);
    } else if (name == "AboutToShow") {
        int32_t number = 0;
        g_variant_get(parameters, "(i)", &number);
        if (!known_number(number)) return return_unknown_id(invocation, number);
        // FALSE tells the host that the layout it already has still holds, so it need not fetch it
        // again before showing the menu.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        self->about_to_show_group(parameters, invocation);
    } else {
        // GDBus itself turns down methods that the introspection text does not list, so this is
        // reached when a method is listed there but has no branch above.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "Unknown method %s", method);
    }
}

// The values are the same for every menu, so the object pointer is not used. GDBus takes over the
// returned value; a null return must come with `error` set.
GVariant* DbusMenu::on_get_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                    GError** error, gpointer) {
    const std::string name = property;
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    // With a length of 0 the null array is not read, and the result is an empty list of strings.
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Unknown property %s", property);
    return nullptr;
}

void DbusMenu::get_layout(GVariant* parameters, GDBusMethodInvocation* invocation) {
    int32_t parent = 0;
    int32_t depth = 0;
    const char** names = nullptr;
    // "^a&s" allocates only the array; the strings in it still belong to `parameters`. That is why
    // g_free is right here and g_strfreev would be wrong, and why both ways out release it.
    g_variant_get(parameters, "(ii^a&s)", &parent, &depth, &names);
    if (!known_number(parent)) {
        g_free(names);
        return return_unknown_id(invocation, parent);
    }
    // The filter is read while the tree is built, so names can be freed only afterwards.
    GVariant* layout = layout_node(parent, depth, names);
    g_free(names);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", kLayoutRevision, layout));
}

void DbusMenu::get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariant* ids = nullptr;
    const char** names = nullptr;
    // "@ai" returns a reference of its own, released below. The numbers read from it point into
    // its data and are copied into `wanted` before that.
    g_variant_get(parameters, "(@ai^a&s)", &ids, &names);
    gsize count = 0;
    const auto* numbers = static_cast<const int32_t*>(g_variant_get_fixed_array(ids, &count, sizeof(int32_t)));
    // No ids asks for every entry.
    std::vector<int32_t> wanted(numbers, numbers + count);
    // This fills in the menu's entries but not the root, which a host has to ask for by number.
    if (wanted.empty()) {
        for (std::size_t i = 0; i < tray_menu().size(); ++i) wanted.push_back(tray_menu_number(i));
    }
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    for (int32_t number : wanted) {
        // Unknown ids are left out without an error: three ids with one unknown give two results.
        // An id sent twice is answered twice.
        if (known_number(number)) g_variant_builder_add(&result, "(i@a{sv})", number, property_map(number, names));
    }
    g_variant_unref(ids);
    g_free(names);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
}

void DbusMenu::get_property(GVariant* parameters, GDBusMethodInvocation* invocation) {
    int32_t number = 0;
    const char* name = nullptr;
    g_variant_get(parameters, "(i&s)", &number, &name);
    if (!known_number(number)) return return_unknown_id(invocation, number);
    std::optional<GVariant*> found;
    // The loop goes on after a match so that the other floating values are released. The one kept
    // in `found` passes into the reply.
    for (auto& [key, value] : node_properties(number)) {
        if (!found && g_strcmp0(key, name) == 0) {
            found = value;
        } else {
            g_variant_unref(g_variant_ref_sink(value));
        }
    }
    // Defaults are not filled in: asking for "toggle-state" on an entry that is not selected ends
    // here with an error.
    if (!found) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "Menu item %d has no property %s", number, name);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", *found));
}

// The reply goes out before the pick is handled: a pick of "quit" ends the process.
void DbusMenu::event(GVariant* parameters, GDBusMethodInvocation* invocation) {
    int32_t number = 0;
    const char* event_id = nullptr;
    // The null pointers skip the event's data and timestamp, which are not used. event_id is
    // borrowed from `parameters`.
    g_variant_get(parameters, "(i&svu)", &number, &event_id, nullptr, nullptr);
    if (!known_number(number)) return return_unknown_id(invocation, number);
    // The click test and the id are worked out before the reply, because replying gives up the
    // invocation that owns the parameters event_id points into.
    const bool clicked = g_strcmp0(event_id, "clicked") == 0;
    const std::optional<std::string> id = tray_menu_pick_id(number);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Other events, such as "hovered", and entries without a pick id are acknowledged and have no
    // further effect.
    if (clicked && id) on_pick_(*id);
}

void DbusMenu::event_group(GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    // Picks are collected first and run after the single reply that covers the whole group.
    std::vector<std::string> picks;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gsize total = 0;
    gsize failed = 0;
    int32_t number = 0;
    const char* event_id = nullptr;
    // The borrowed string and the skipped fields leave nothing to free between rounds, so
    // `continue` is fine in this loop.
    while (g_variant_iter_loop(events, "(i&svu)", &number, &event_id, nullptr, nullptr)) {
        ++total;
        if (!known_number(number)) {
            ++failed;
            g_variant_builder_add(&errors, "i", number);
            continue;
        }
        const std::optional<std::string> id = tray_menu_pick_id(number);
        if (id && g_strcmp0(event_id, "clicked") == 0) picks.push_back(*id);
    }
    g_variant_iter_free(events);
    // The call fails as a whole only if every event named an unknown id. With three events and one
    // unknown, the reply lists that id and the other two are handled; with three unknown, the host
    // gets an error. An empty group has total 0 and gets an empty list.
    if (total > 0 && failed == total) {
        // On this path the builder is not passed to g_variant_new, which would have ended it, so
        // its memory is released by hand.
        g_variant_builder_clear(&errors);
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "No menu item with any of the ids");
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    // Picks run in the order of the events, and an entry clicked twice in one group is picked
    // twice.
    for (const std::string& id : picks) on_pick_(id);
}

void DbusMenu::about_to_show_group(GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    int32_t number = 0;
    while (g_variant_iter_next(ids, "i", &number)) {
        // Unlike in event_group, the call succeeds even when all ids are unknown; they are just
        // listed as errors.
        if (!known_number(number)) g_variant_builder_add(&errors, "i", number);
    }
    g_variant_iter_free(ids);
    // The null stands for an empty "ai": no entry needs an update.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, &errors));
}

}  // namespace zelo::gtk
