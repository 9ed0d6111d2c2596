#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/bridge/bridge.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_connection.h"
#include "host/gtk/window/page_color_scheme.h"

namespace zelo::gtk {

// The main window's web view and its page: the application origin's page loaded in it,
// navigation kept inside that origin, the page loaded again when its web process ends, and the
// page's messages passed to the bridge, which reaches the page under the window's label for as
// long as this lives. The view belongs to the window it is put into; this must go first.
class PageView final : public Page {
public:
    // `laid_out` runs when the page says its shell has been laid out.
    PageView(std::string label, std::string_view page, WebKitWebContext* context, Bridge& bridge,
             std::function<void()> laid_out);
    ~PageView() override;
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    WebKitWebView* view() const { return view_; }
    // Starts loading the page.
    void load();
    // Runs when the page is loaded again because its web process ended, before it loads.
    void on_page_lost(std::function<void()> hook) { page_lost_ = std::move(hook); }

    // Page
    void run_script(const std::string& script) override;

private:
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason);
    void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult*);
    void on_laid_out(WebKitUserContentManager*, WebKitJavascriptResult*);

    std::string label_;
    std::string page_uri_;
    Bridge& bridge_;
    std::function<void()> laid_out_;
    std::function<void()> page_lost_;
    GObjectPtr<WebKitUserContentManager> content_;
    WebKitWebView* view_ = nullptr;                        // the window's child
    std::unique_ptr<PageColorScheme> color_scheme_;        // on content_ and view_
    SignalConnection message_handler_, laid_out_handler_;  // on content_
    SignalConnection terminated_handler_;                  // on view_
};

}  // namespace zelo::gtk
