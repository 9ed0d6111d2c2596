#include "host/win32/webview/web_view_page.h"

#include <iostream>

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

// A minimised window still counts as visible to IsWindowVisible, hence the second test.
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
    if (FAILED(started)) not_made(started, "the web view cannot be made: ");
}

// The order matters: clearing the shared pointer first keeps a late controller from reaching this
// object, detaching then stops the bridge from using it as a page, and only then is the web view
// closed.
WebViewPage::~WebViewPage() {
    *self_ = nullptr;
    setup_.bridge.detach_page(setup_.window_label);
    if (controller_) controller_->Close();
}

HRESULT WebViewPage::on_controller_created(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || !controller)
        return not_made(FAILED(result) ? result : E_POINTER, "the web view cannot be made: ");
    controller_ = controller;
    if (const auto colours = query<ICoreWebView2Controller2>(controller_.Get(), IID_ICoreWebView2Controller2))
        colours->put_DefaultBackgroundColor(kBackground);
    // A file dropped on the window opens nothing.
    if (const auto drops = query<ICoreWebView2Controller4>(controller_.Get(), IID_ICoreWebView2Controller4))
        drops->put_AllowExternalDrop(FALSE);
    RECT client{};
    GetClientRect(window_, &client);
    fit_to(client);
    controller_->put_IsVisible(FALSE);  // until the page is laid out

    result = controller_->get_CoreWebView2(&view_);
    if (FAILED(result)) return not_made(result, "the web view cannot be made: ");
    PageSetup page{
        .window_label = setup_.window_label,
        .assets = setup_.assets,
        .routes = {.bridge = [this](const std::string& text) { setup_.bridge.receive(setup_.window_label, text); },
                   .page_shown = [this] { on_laid_out(); }},
        .process_failed = [this](ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(args); },
        .script_failed = [this](HRESULT outcome) { not_made(outcome, "the page's bridge: "); },
    };
    result = set_up_page(view_.Get(), environment_.Get(), page, page_url(setup_.page));
    if (FAILED(result)) return not_made(result, "the web view's page: ");
    return S_OK;
}

// Each page starts in a hidden web view, is laid out there and then shown, as on the other
// platforms: the router keeps the focus where the page put it only then. From then on the web
// view stays visible, hidden window or not: a web view that is not is in the engine's background
// state, where timers wake once a second at most and far less after some minutes, and the
// countdown lives in the page. The page hears whether the window shows it from the window
// itself (tell_on_screen).
void WebViewPage::on_laid_out() {
    mark_start_step("page_laid_out");
    controller_->put_IsVisible(TRUE);
    laid_out_ = true;
    move_focus_in_when_seen();
    // A page loaded again while its window is on screen; the window tells the first show itself.
    if (seen(window_)) tell_on_screen(true);
    if (setup_.page_shown) setup_.page_shown();
}

HRESULT WebViewPage::not_made(HRESULT result, const char* step) {
    if (setup_.engine_lost) setup_.engine_lost(step + error_text(result));
    return S_OK;
}

// The countdown lives in the page: when the page's process ends, the page is loaded again in a
// new one; without the browser process the web view itself is gone and is made anew. A page
// that stops answering is left alone: the engine reports that every few seconds while the page
// or the whole machine is merely busy, and loading the page again would start a new cycle.
HRESULT WebViewPage::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    const HRESULT result = args->get_ProcessFailedKind(&kind);
    if (FAILED(result)) return result;
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            std::cerr << "The web engine's browser process ended; making the web view again." << std::endl;
            if (setup_.page_lost) setup_.page_lost();
            if (setup_.engine_lost) setup_.engine_lost("the web engine's browser process ended");
            return S_OK;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
            std::cerr << "The page's web process ended; loading the page again." << std::endl;
            if (setup_.page_lost) setup_.page_lost();
            controller_->put_IsVisible(FALSE);
            laid_out_ = false;
            return view_->Navigate(page_url(setup_.page).c_str());
        default: return S_OK;  // a busy page, or a helper process the engine starts again itself
    }
}

void WebViewPage::run_script(const std::string& script) {
    // The null is the completion handler: the script's result is not read, and a failure inside
    // the script goes unnoticed here.
    if (view_) view_->ExecuteScript(wide(script).c_str(), nullptr);
}

void WebViewPage::fit_to(const RECT& client_area) {
    if (controller_) controller_->put_Bounds(client_area);
}

// The web view stays visible while the window is hidden (on_laid_out): a hidden window shows
// nothing of it anyway. A window that comes on screen with the focus gets no WM_SETFOCUS after
// this: the focus goes into the web view now.
void WebViewPage::set_visible(bool visible) {
    if (visible) move_focus_in_when_seen();
}

void WebViewPage::window_moved() {
    // The web view does not see its parent window move by itself. It has to be told, so that what
    // it places by screen position, such as popups, stays with the window.
    if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebViewPage::take_focus() { move_focus_in_when_seen(); }

void WebViewPage::move_focus_in_when_seen() {
    if (controller_ && laid_out_ && seen(window_) && GetFocus() == window_)
        controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebViewPage::tell_on_screen(bool on_screen) { run_script(window_on_screen_script(on_screen)); }

}  // namespace zelo::win32
