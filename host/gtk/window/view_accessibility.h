#pragma once

#include <webkit2/webkit2.h>

namespace zelo::gtk {

// The window holds the web view alone, and the page is all a screen reader should meet in it. The
// view's own accessible object, the socket the page's tree hangs from, is a container that has
// nothing to say: reported as focused whenever the window becomes active, a reader announces it
// after the page's focused object (Orca says "grayed."). Marked redundant, GTK reports no focus on
// it; the page's tree below it is unchanged.
void keep_focus_reports_in_page(WebKitWebView* view);

}  // namespace zelo::gtk
