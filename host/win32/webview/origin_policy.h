#pragma once
#include <windows.h>

#include <WebView2.h>

#include <string_view>

namespace zelo::win32 {

// Whether `uri` is the application origin or a path in it.
bool is_in_app_origin(std::wstring_view uri);

// The web view shows the program's own pages only: a navigation (of the page or of a frame in
// it) that would leave the application origin is cancelled, whatever started it (a link, a
// script, a file dropped on the window).
HRESULT keep_navigation_in_app_origin(ICoreWebView2NavigationStartingEventArgs* args);

// A page's request for a new window is handled by opening none.
HRESULT refuse_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);

}  // namespace zelo::win32
