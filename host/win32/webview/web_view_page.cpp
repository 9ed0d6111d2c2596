#include "host/win32/webview/web_view_page.h"

#include <iostream>

#include "host/base/fatal.h"
#include "host/base/start_steps.h"
#include "host/bridge/page_script.h"
#include "host/win32/webview/com_query.h"
#include "host/win32/webview/page_handlers.h"
#include "host/win32/webview/page_setup.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// Until the page paints: the dark colour mode's background, as the window's own.
constexpr COREWEBVIEW2_COLOR kBackground{255, 0x12, 0x12, 0x12};

bool seen(HWND window) { return IsWindowVisible(window) && !IsIconic(window); }

}  // namespace

WebViewPage::WebViewPage(HWND window, ComPtr<ICoreWebView2Environment> environment, Setup setup)
    : window_(window),
      environment_(std::move(environment)),
      setup_(std::move(setup)),
      self_(std::make_shared<WebViewPage*>(this)) {
    setup_.bridge.attach_page(setup_.window_label, *this);
    auto* created = ControllerCreated::make(
        [self = std::weak_ptr<WebViewPage*>(self_)](HRESULT result, ICoreWebView2Controller* controller) {
            if (const auto page = self.lock(); page && *page) return (*page)->on_controller_created(result, controller);
            if (controller) controller->Close();
            return S_OK;
        });
    const HRESULT started = environment_->CreateCoreWebView2Controller(window_, created);
    created->Release();
    if (FAILED(started))
        fatal("building the application failed:", "the web view cannot be made: " + error_text(started));
}

WebViewPage::~WebViewPage() {
    *self_ = nullptr;
    setup_.bridge.detach_page(setup_.window_label);
    if (controller_) controller_->Close();
}

HRESULT WebViewPage::on_controller_created(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || !controller)
        fatal("building the application failed:", "the web view cannot be made: " + error_text(result));
    controller_ = controller;
    if (const auto colours = query<ICoreWebView2Controller2>(controller_.Get(), IID_ICoreWebView2Controller2))
        colours->put_DefaultBackgroundColor(kBackground);
    // A file dropped on the window opens nothing.
    if (const auto drops = query<ICoreWebView2Controller4>(controller_.Get(), IID_ICoreWebView2Controller4))
        drops->put_AllowExternalDrop(FALSE);
    RECT client{};
    GetClientRect(window_, &client);
    fit_to(client);
    set_visible(seen(window_));
    if (GetFocus() == window_) take_focus();

    result = controller_->get_CoreWebView2(&view_);
    if (FAILED(result)) fatal("building the application failed:", "the web view cannot be made: " + error_text(result));
    PageSetup page{
        .window_label = setup_.window_label,
        .assets = setup_.assets,
        .routes = {.bridge = [this](const std::string& text) { setup_.bridge.receive(setup_.window_label, text); },
                   .page_shown =
                       [this] {
                           mark_start_step("page_laid_out");
                           if (setup_.page_shown) setup_.page_shown();
                       }},
        .process_failed = [this](ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(args); },
    };
    result = set_up_page(view_.Get(), environment_.Get(), page, page_url(setup_.page));
    if (FAILED(result)) fatal("building the application failed:", "the web view's page: " + error_text(result));
    return S_OK;
}

// Whatever ended the page's process, the countdown lives in that page: load it again in a new
// one. Without the browser process the web view itself is gone and is made anew.
HRESULT WebViewPage::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    const HRESULT result = args->get_ProcessFailedKind(&kind);
    if (FAILED(result)) return result;
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            std::cerr << "The web engine's browser process ended; making the web view again." << std::endl;
            if (setup_.page_lost) setup_.page_lost();
            if (setup_.engine_lost) setup_.engine_lost();  // may destroy this
            return S_OK;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            std::cerr << "The page's web process "
                      << (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ? "ended"
                                                                                         : "stopped answering")
                      << "; loading the page again." << std::endl;
            if (setup_.page_lost) setup_.page_lost();
            return view_->Navigate(page_url(setup_.page).c_str());
        default: return S_OK;  // the engine starts its helper processes again itself
    }
}

void WebViewPage::run_script(const std::string& script) {
    if (view_) view_->ExecuteScript(wide(script).c_str(), nullptr);
}

void WebViewPage::fit_to(const RECT& client_area) {
    if (controller_) controller_->put_Bounds(client_area);
}

// A hidden web view stops painting; its timers keep running (environment_options.h), and the
// page sees itself hidden, as it does on the other platforms.
void WebViewPage::set_visible(bool visible) {
    if (controller_) controller_->put_IsVisible(visible);
}

void WebViewPage::window_moved() {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebViewPage::take_focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebViewPage::tell_on_screen(bool on_screen) { run_script(window_on_screen_script(on_screen)); }

}  // namespace zelo::win32
