#pragma once
#include <gio/gio.h>

#include "host/window/main_window_keeper.h"

namespace zelo::gtk {

// Test-only: lets end-to-end tests run script in the page, read the window's X id and read the
// start's steps (host/start_steps.h) over the session bus, as "org.zelovay.PageProbe.pPID" at
// "/org/zelovay/PageProbe". Never built into the shipped program.
class PageProbe {
public:
    explicit PageProbe(MainWindowKeeper& windows);
    ~PageProbe();
    PageProbe(const PageProbe&) = delete;
    PageProbe& operator=(const PageProbe&) = delete;

private:
    static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    MainWindowKeeper& windows_;
    guint owner_id_ = 0;
    guint registration_id_ = 0;
};

}  // namespace zelo::gtk
