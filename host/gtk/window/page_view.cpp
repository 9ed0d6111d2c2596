#include "host/gtk/window/page_view.h"

#include <iostream>
#include <utility>

#include "host/base/guard.h"
#include "host/bridge/assets.h"
#include "host/bridge/page_script.h"
#include "host/gtk/window/page_view_parts.h"

namespace zelo::gtk {

template <>
struct InstanceType<WebKitWebView> {
    static GType get() { return WEBKIT_TYPE_WEB_VIEW; }
};
template <>
struct InstanceType<WebKitUserContentManager> {
    static GType get() { return WEBKIT_TYPE_USER_CONTENT_MANAGER; }
};

namespace {

// The web engine's own menu (Back, Reload, ...) has nothing for this page, and its Reload would
// restart the countdown. Opened by the Menu key, it would also outlive the window that the same
// key hides and keep the person's keys from their own window.
gboolean refuse_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
}

}  // namespace

PageView::PageView(std::string label, std::string_view page, WebKitWebContext* context, Bridge& bridge,
                   std::function<void()> laid_out)
    : label_(std::move(label)), bridge_(bridge), laid_out_(std::move(laid_out)) {
    // The page "index.html" is the origin's root; any other page is joined to it.
    page_uri_ = std::string(kAppOrigin) + "/" + (page == "index.html" ? "" : std::string(page));

    content_ = adopt(new_page_content(label_));
    WebKitUserContentManager* content = content_.get();
    const std::string channel(kMessageChannel);
    message_handler_ = connect_signal<&PageView::on_script_message>(content,
                                                                    ("script-message-received::" + channel).c_str(),
                                                                    this);
    webkit_user_content_manager_register_script_message_handler(content, channel.c_str());
    const std::string shown_channel(kPageShownChannel);
    laid_out_handler_ = connect_signal<&PageView::on_laid_out>(content,
                                                               ("script-message-received::" + shown_channel).c_str(),
                                                               this);
    webkit_user_content_manager_register_script_message_handler(content, shown_channel.c_str());

    const auto settings = adopt(new_page_view_settings());
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                         "settings", settings.get(), nullptr));
    color_scheme_ = std::make_unique<PageColorScheme>(content, view_);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view_, "context-menu", G_CALLBACK(refuse_context_menu), nullptr);
    terminated_handler_ = connect_signal<&PageView::on_web_process_terminated>(view_, "web-process-terminated", this);
    bridge_.attach_page(label_, *this);
}

// Every handler that points at this object goes, the page's messages included.
PageView::~PageView() {
    bridge_.detach_page(label_);
    color_scheme_.reset();
    message_handler_.disconnect();
    laid_out_handler_.disconnect();
    terminated_handler_.disconnect();
    content_.reset();
}

void PageView::load() { webkit_web_view_load_uri(view_, page_uri_.c_str()); }

void PageView::on_laid_out(WebKitUserContentManager*, WebKitJavascriptResult*) {
    if (laid_out_) laid_out_();
}

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view target = uri ? uri : "";
    const bool inside = target == kAppOrigin ||
                        target.substr(0, kAppOrigin.size() + 1) == std::string(kAppOrigin) + "/";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && inside) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Whatever ended the page's web process (a crash, memory pressure, a page that asked for too
// much), the countdown lives in that page: load it again in a new one.
void PageView::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason) {
    const char* cause = "ended by the host";
    if (reason == WEBKIT_WEB_PROCESS_CRASHED) cause = "crashed";
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) cause = "out of memory";
    std::cerr << "The page's web process ended (" << cause << "); loading the page again." << std::endl;
    if (page_lost_) run_guarded("lost page", page_lost_);
    webkit_web_view_load_uri(view, page_uri_.c_str());
}

void PageView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
        std::cerr << "ignored a page message that is not a string" << std::endl;
        return;
    }
    char* text = jsc_value_to_string(value);
    run_guarded("page message", [&] { bridge_.receive(label_, text); });
    g_free(text);
}

void PageView::run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace zelo::gtk
