/*
 * Turns a bare web view into one that shows the program's pages: browser features go off, the
 * event handlers and the request filter go on, and the bridge script is added, whose completion
 * callback starts the navigation. So set_up_page returns before anything is loaded: failures up to
 * that point come back as its result, a later failure to add the script through `script_failed`.
 * The handlers hold copies of the callbacks and assets, so the PageSetup may go after the call,
 * but whatever those callbacks capture must last as long as events can arrive.
 */
#include "host/win32/webview/page_setup.h"

#include <wrl/client.h>

#include <iostream>

#include "host/bridge/page_script.h"
#include "host/win32/webview/app_origin_requests.h"
#include "host/win32/webview/com_query.h"
#include "host/win32/webview/origin_policy.h"
#include "host/win32/webview/page_handlers.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// What the runtime does not know (an older one) stays as it is.
void turn_off_browser_features(ICoreWebView2* view) {
    ComPtr<ICoreWebView2Settings> settings;
    // Without the settings object the page is still set up, with the browser's defaults, as
    // nothing is reported to the caller.
    if (FAILED(view->get_Settings(&settings))) return;
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    if (const auto keys = query<ICoreWebView2Settings3>(settings.Get(), IID_ICoreWebView2Settings3))
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (const auto forms = query<ICoreWebView2Settings4>(settings.Get(), IID_ICoreWebView2Settings4)) {
        forms->put_IsGeneralAutofillEnabled(FALSE);
        forms->put_IsPasswordAutosaveEnabled(FALSE);
    }
    if (const auto pinch = query<ICoreWebView2Settings5>(settings.Get(), IID_ICoreWebView2Settings5))
        pinch->put_IsPinchZoomEnabled(FALSE);
    if (const auto swipe = query<ICoreWebView2Settings6>(settings.Get(), IID_ICoreWebView2Settings6))
        swipe->put_IsSwipeNavigationEnabled(FALSE);
}

// Each step runs only if the one before succeeded, so the result is that of the first failure;
// handlers added before it are not removed here.
HRESULT add_event_handlers(ICoreWebView2* view, ICoreWebView2Environment* environment, const PageSetup& setup) {
    const auto keep_in_origin = [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        return keep_navigation_in_app_origin(args);
    };
    HRESULT result = add_handler(NavigationStarting::make(keep_in_origin),
                                 [&](auto* h, auto* t) { return view->add_NavigationStarting(h, t); });
    // NavigationStarting covers only the top-level document; without this second registration a
    // frame in the page could leave the origin.
    if (SUCCEEDED(result))
        result = add_handler(NavigationStarting::make(keep_in_origin),
                             [&](auto* h, auto* t) { return view->add_FrameNavigationStarting(h, t); });
    if (SUCCEEDED(result))
        result = add_handler(NewWindowRequested::make(
                                 [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                     return refuse_new_window(args);
                                 }),
                             [&](auto* h, auto* t) { return view->add_NewWindowRequested(h, t); });
    if (SUCCEEDED(result))
        result = add_handler(WebMessageReceived::make(
                                 [routes = setup.routes](ICoreWebView2*,
                                                         ICoreWebView2WebMessageReceivedEventArgs* args) {
                                     return route_page_message(args, routes);
                                 }),
                             [&](auto* h, auto* t) { return view->add_WebMessageReceived(h, t); });
    // The handler keeps its own reference to the environment, which it needs for each answer,
    // however long after this call the request comes.
    if (SUCCEEDED(result))
        result = add_handler(WebResourceRequested::make(
                                 [environment = ComPtr<ICoreWebView2Environment>(environment),
                                  assets = setup.assets](ICoreWebView2*,
                                                         ICoreWebView2WebResourceRequestedEventArgs* args) {
                                     return answer_app_origin_request(args, environment.Get(), assets, std::cerr);
                                 }),
                             [&](auto* h, auto* t) { return view->add_WebResourceRequested(h, t); });
    // WebResourceRequested is raised only for addresses that match a filter, so without this the
    // handler above would never run and the origin would have no content.
    if (SUCCEEDED(result))
        result = view->AddWebResourceRequestedFilter((wide(kAppOrigin) + L"/*").c_str(),
                                                     COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (SUCCEEDED(result))
        result = add_handler(ProcessFailed::make(
                                 [failed = setup.process_failed](ICoreWebView2*,
                                                                 ICoreWebView2ProcessFailedEventArgs* args) {
                                     return failed(args);
                                 }),
                             [&](auto* h, auto* t) { return view->add_ProcessFailed(h, t); });
    return result;
}

}  // namespace

std::wstring page_url(std::string_view page) {
    return wide(kAppOrigin) + L"/" + (page == "index.html" ? std::wstring() : wide(page));
}

HRESULT set_up_page(ICoreWebView2* view, ICoreWebView2Environment* environment, const PageSetup& setup,
                    const std::wstring& url) {
    // Comes before the navigation because the engine applies changed settings from the next
    // navigation on.
    turn_off_browser_features(view);
    const HRESULT result = add_event_handlers(view, environment, setup);
    if (FAILED(result)) return result;
    const std::wstring script = wide(page_bridge_script(setup.window_label, kWebView2PageEngine));
    // The page is loaded only once the script is sure to run in it.
    auto* added = ScriptAdded::make(
        [view = ComPtr<ICoreWebView2>(view), url, failed = setup.script_failed](HRESULT outcome, LPCWSTR) {
            // The failure goes to `script_failed`, so the engine itself is told S_OK.
            if (FAILED(outcome)) {
                failed(outcome);
                return S_OK;
            }
            return view->Navigate(url.c_str());
        });
    const HRESULT started = view->AddScriptToExecuteOnDocumentCreated(script.c_str(), added);
    // Gives up the reference held here; the engine keeps its own while the call is pending.
    added->Release();
    // Success means only that adding the script has begun.
    return started;
}

}  // namespace zelo::win32
