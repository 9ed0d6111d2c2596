#pragma once
#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <string>

#include "host/bridge/assets.h"
#include "host/win32/webview/page_messages.h"

namespace zelo::win32 {

struct PageSetup {
    std::string window_label;
    AssetTable assets;
    PageMessageRoutes routes;
    // A process of the engine ended.
    std::function<HRESULT(ICoreWebView2ProcessFailedEventArgs*)> process_failed;
    // The bridge script could not be added, so the page is not loaded.
    std::function<void(HRESULT)> script_failed;
};

// The origin's root, where the page "index.html" is loaded; any other page is joined to it.
std::wstring page_url(std::string_view page);

// Makes `view` show the program's pages as on the other platforms: the browser's own context
// menu, developer tools, keys (reload, find, print, zoom), zoom, gestures and form filling off;
// the application origin answered from the assets; every navigation out of the origin and every
// new window refused; the page's messages routed; the page half of the bridge added to every
// document before its own scripts. Then loads `url`, once the script is in place.
HRESULT set_up_page(ICoreWebView2* view, ICoreWebView2Environment* environment, const PageSetup& setup,
                    const std::wstring& url);

}  // namespace zelo::win32
