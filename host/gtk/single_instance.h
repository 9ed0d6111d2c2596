#pragma once
#include <gio/gio.h>

#include <functional>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// One running copy per session: the first copy owns the name org.zelovay.ZeloVay on the session
// bus; a later copy asks it to show its window and then ends. Without a session bus every copy
// runs on its own.
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the copy that runs; false when another copy runs and has been
    // asked to show its window.
    bool claim();
    // What a later copy's request does here. Requests wait in the event loop until it runs.
    void on_show_requested(std::function<void()> show) { show_ = std::move(show); }

private:
    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);

    GObjectPtr<GDBusConnection> connection_;
    guint registration_ = 0;
    std::function<void()> show_;
};

}  // namespace zelo::gtk
