#pragma once
#include <webkit2/webkit2.h>

#include <string>

namespace zelo::gtk {

// The parts of the web view that carry the pages, as the main window (and the bench's bare view,
// which must match it) sets them up. Each call returns a new reference.

// A content manager with the page half of the bridge injected at document start, before the
// page's own scripts.
WebKitUserContentManager* new_page_content(const std::string& window_label);

// The view's settings: timers at full rate in a hidden page (the countdown runs there), no GPU
// (a 600x240 page needs none), no back-forward gestures.
WebKitSettings* new_page_view_settings();

}  // namespace zelo::gtk
