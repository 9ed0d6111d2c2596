#pragma once
#include <windows.h>

#include <WebView2.h>

#include <iosfwd>

#include "host/bridge/assets.h"

namespace zelo::win32 {

// Answers one request of the application origin, as the web view raises it, from the asset
// table alone: 200 with the asset's bytes, content type and headers, or 404 with the reason as
// plain text when no asset answers it. Nothing is read from disk or the network.
HRESULT answer_app_origin_request(ICoreWebView2WebResourceRequestedEventArgs* args,
                                  ICoreWebView2Environment* environment, AssetTable assets, std::ostream& log);

}  // namespace zelo::win32
