#include "host/gtk/probe/page_probe.h"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <string>

#include "host/base/start_steps.h"
#include "host/gtk/window/main_window.h"

namespace zelo::gtk {
namespace {

// GDBus rejects calls whose method or argument types do not match this description. That lets
// on_method treat whatever is neither StartSteps nor WindowId as Eval and unpack one string.
constexpr const char* kInterface = R"XML(
<node>
  <interface name="org.zelovay.PageProbe">
    <method name="Eval">
      <arg type="s" name="body" direction="in"/>
      <arg type="s" name="json" direction="out"/>
    </method>
    <method name="WindowId">
      <arg type="u" name="xid" direction="out"/>
    </method>
    <method name="StartSteps">
      <arg type="a(sx)" name="steps" direction="out"/>
    </method>
  </interface>
</node>)XML";

}  // namespace

PageProbe::PageProbe(MainWindowKeeper& windows) : windows_(windows) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Without a session bus both ids stay 0, and the destructor then has no name to give up.
    if (!bus) return;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable{on_method, nullptr, nullptr, {}};
    registration_id_ = g_dbus_connection_register_object(bus, "/org/zelovay/PageProbe", info->interfaces[0], &vtable,
                                                         this, nullptr, nullptr);
    g_dbus_node_info_unref(info);
    // The object is registered before the name is requested, so a client that waits for the name
    // finds the object there. Process 4321 asks for "org.zelovay.PageProbe.p4321"; the "p" is
    // needed because an element of a bus name may not begin with a digit.
    const std::string name = "org.zelovay.PageProbe.p" + std::to_string(getpid());
    owner_id_ = g_bus_own_name_on_connection(bus, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                             nullptr);
    g_object_unref(bus);
}

PageProbe::~PageProbe() {
    if (owner_id_) g_bus_unown_name(owner_id_);
}

void PageProbe::on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<PageProbe*>(data);
    if (g_strcmp0(method, "StartSteps") == 0) {
        GVariantBuilder steps;
        g_variant_builder_init(&steps, G_VARIANT_TYPE("a(sx)"));
        for (const auto& step : start_steps()) g_variant_builder_add(&steps, "(sx)", step.name.c_str(), step.at_us);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(sx))", &steps));
        return;
    }
    MainWindow* window = static_cast<MainWindow*>(self->windows_.find("main"));
    if (!window) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.zelovay.PageProbe.NoWindow", "no main window");
        return;
    }
    if (g_strcmp0(method, "WindowId") == 0) {
        // The GdkWindow is null until the widget is realized. In that case, and on a backend other
        // than X11, the answer is 0.
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", native && GDK_IS_X11_WINDOW(native)
                                                                                   ? guint(GDK_WINDOW_XID(native))
                                                                                   : 0u));
        return;
    }
    const char* body = nullptr;
    g_variant_get(parameters, "(&s)", &body);
    // The body becomes the inside of an async function, so it may use await and must return its
    // result: "return 1 + 1" answers "2", and a body that returns nothing answers "null". The
    // newline before the closing brace keeps a trailing line comment in the body from swallowing
    // it.
    const std::string script = std::string("const __result = await (async () => {") + body +
                               "\n})();\nreturn JSON.stringify(__result === undefined ? null : __result);";
    // The invocation travels as the callback's data, and each path through the callback replies to
    // it exactly once.
    webkit_web_view_call_async_javascript_function(
        window->web_view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            auto* invocation = static_cast<GDBusMethodInvocation*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result,
                                                                                    &error);
            if (!value) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.zelovay.PageProbe.ScriptError",
                                                           error ? error->message : "script failed");
                if (error) g_error_free(error);
                return;
            }
            char* text = jsc_value_to_string(value);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", text));
            g_free(text);
            g_object_unref(value);
        },
        invocation);
}

}  // namespace zelo::gtk
