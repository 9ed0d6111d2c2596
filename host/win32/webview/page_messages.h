#pragma once
#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <string>

#include "host/bridge/page_script.h"

namespace zelo::win32 {

// The web view has one message channel; the page names the bridge's channel in each message:
// a JSON text {"channel": ..., "text": ...}, posted as a string.
extern const PageEngine kWebView2PageEngine;

// Where the page's messages go, by channel.
struct PageMessageRoutes {
    std::function<void(const std::string& text)> bridge;  // kMessageChannel
    std::function<void()> page_shown;                     // kPageShownChannel
};

// Hands a message of the page to its route. Messages from a document outside the application
// origin, and messages not in the form above, are ignored with a line on standard error.
HRESULT route_page_message(ICoreWebView2WebMessageReceivedEventArgs* args, const PageMessageRoutes& routes);

}  // namespace zelo::win32
