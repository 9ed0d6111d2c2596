#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// Gives the page GTK's light or dark preference as its "prefers-color-scheme" (through the page
// script of host/color_scheme.h): from the page's start, and live on every change of GTK's
// settings, as the desktop's colour preference is mirrored into them.
class PageColorScheme {
public:
    // `content` and `view` must outlive this object.
    PageColorScheme(WebKitUserContentManager* content, WebKitWebView* view);
    ~PageColorScheme();
    PageColorScheme(const PageColorScheme&) = delete;
    PageColorScheme& operator=(const PageColorScheme&) = delete;

private:
    static void on_setting_changed(GtkSettings*, GParamSpec*, gpointer data);
    // The script that a page loaded from now on starts with.
    void set_start_script();

    WebKitUserContentManager* content_;
    WebKitWebView* view_;
    WebKitUserScript* start_script_ = nullptr;
    bool dark_;
    SignalConnection prefer_dark_changed_, theme_changed_;
};

}  // namespace zelo::gtk
