/*
 * Decides by comparing text whether a URI lies in the application origin, and cancels navigations
 * by that answer.
 */
#include "host/win32/webview/origin_policy.h"

#include <string>

#include "host/bridge/assets.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {

bool is_in_app_origin(std::wstring_view uri) {
    static const std::wstring origin = wide(kAppOrigin);
    return uri.substr(0, origin.size()) == origin && (uri.size() == origin.size() || uri[origin.size()] == L'/');
}

HRESULT keep_navigation_in_app_origin(ICoreWebView2NavigationStartingEventArgs* args) {
    LPWSTR uri = nullptr;
    const HRESULT result = args->get_Uri(&uri);
    // A URI that cannot be read counts as outside, so its navigation is cancelled.
    const bool inside = SUCCEEDED(result) && uri && is_in_app_origin(uri);
    CoTaskMemFree(uri);
    return inside ? S_OK : args->put_Cancel(TRUE);
}

HRESULT refuse_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) { return args->put_Handled(TRUE); }

}  // namespace zelo::win32
