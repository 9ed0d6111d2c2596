// A bare web view for scripts/bench: the engine set up as the program sets up its own (the same
// engine switches, the web context with the custom scheme answered from an asset table by
// resolve_asset, the view's settings, the page script, the window mapped once the page says it
// is laid out), without the rest of the host: no bridge services, store, tray, desktop watches or
// single-instance claim. Every page call is answered with null, as the program's store answers a
// first start's reads. Its start, set against the program's, shows what the host adds.
//
// zelo-bare-webview shows a trivial page, zelo-bare-webview-pages the program's built pages. Once
// the window is painted it prints each start step it reached as "name microseconds" (on the
// monotonic clock, as the program records them), then "end", and runs until it is ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <string>

#include "host/base/json.h"
#include "host/base/start_steps.h"
#include "host/bridge/assets.h"
#include "host/bridge/page_script.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/web_engine_environment.h"
#include "host/gtk/window/app_origin.h"
#include "host/gtk/window/page_view_parts.h"
#include "host/gtk/window/start_paint_marks.h"

namespace {

using namespace zelo;
using namespace zelo::gtk;

// No host here: each call is answered with null, as a store without settings answers a read.
void on_page_call(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
    mark_start_step("script_ready");
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const Json call = Json::parse(text, nullptr, false);
    g_free(text);
    if (!call.is_object() || !call.contains("callback")) return;
    const std::string answer = "window._" + to_compact_text(call["callback"]) + "?.(null)";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), answer.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

void on_page_shown(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer window) {
    mark_start_step("page_laid_out");
    gtk_widget_show(GTK_WIDGET(window));
}

// Runs after the start marks' own handler, which has recorded "painted" by then.
gboolean print_steps_once_painted(GtkWidget* window, cairo_t*, gpointer) {
    const auto& steps = start_steps();
    if (steps.empty() || steps.back().name != "painted") return FALSE;
    for (const StartStep& step : steps) std::cout << step.name << ' ' << step.at_us << '\n';
    std::cout << "end" << std::endl;
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(print_steps_once_painted), nullptr);
    return FALSE;
}

// A page that cannot load never paints: the bench is told at once instead of waiting it out.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
    std::cerr << "cannot load " << uri << ": " << error->message << std::endl;
    gtk_main_quit();
    return FALSE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
    std::cerr << "the web process ended" << std::endl;
    gtk_main_quit();
}

GtkWindow* make_window() {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, "Zelo Vay");
    gtk_window_set_default_size(window, 600, 240);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

}  // namespace

int main() {
    set_web_engine_environment();
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "cannot open the display" << std::endl;
        return 1;
    }
    mark_start_step("gtk_ready");

    const auto context = adopt(create_app_web_context(embedded_assets()));
    GtkWindow* window = make_window();
    const auto content = adopt(new_page_content("main"));
    const std::string channel(kMessageChannel);
    const std::string shown_channel(kPageShownChannel);
    g_signal_connect(content.get(), ("script-message-received::" + shown_channel).c_str(), G_CALLBACK(on_page_shown),
                     window);
    webkit_user_content_manager_register_script_message_handler(content.get(), channel.c_str());
    webkit_user_content_manager_register_script_message_handler(content.get(), shown_channel.c_str());

    const auto settings = adopt(new_page_view_settings());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                              "user-content-manager", content.get(), "settings", settings.get(),
                                              nullptr));
    g_signal_connect(content.get(), ("script-message-received::" + channel).c_str(), G_CALLBACK(on_page_call), view);
    GdkRGBA background;
    gdk_rgba_parse(&background, "#121212");
    webkit_web_view_set_background_color(view, &background);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/").c_str());
    gtk_widget_realize(GTK_WIDGET(window));
    gtk_widget_show(GTK_WIDGET(view));
    mark_start_step("window_made");

    mark_first_map_and_paint(window);
    g_signal_connect_after(window, "draw", G_CALLBACK(print_steps_once_painted), nullptr);
    gtk_main();
    return 1;  // ends only when the page failed
}
