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
    // Told once whether this process is the copy that runs (also when the bus will not say), or
    // another copy runs and has been asked to show its window.
    using Answer = std::function<void(bool sole_copy)>;

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Asks for the name without waiting for the bus: the answer comes from the event loop, or at
    // once when there is no bus to ask.
    void claim(Answer answer);
    // What a later copy's request does here. Requests wait in the event loop until it runs.
    void on_show_requested(std::function<void()> show) { show_ = std::move(show); }

private:
    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);
    static void on_name_requested(GObject* connection, GAsyncResult* result, gpointer self);
    static void on_shown(GObject* connection, GAsyncResult* result, gpointer self);
    void answer(bool sole_copy);

    GObjectPtr<GDBusConnection> connection_;
    GObjectPtr<GCancellable> cancellable_;
    guint registration_ = 0;
    Answer answer_;
    std::function<void()> show_;
};

}  // namespace zelo::gtk
