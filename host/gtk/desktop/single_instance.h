#pragma once
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/freedesktop/running_copy_lock.h"
#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// One running copy per user. The copy that runs owns the name org.zelovay.ZeloVay on the session
// bus and holds the lock in the user's runtime folder (running_copy_lock.h); a later copy on the
// same bus asks it to show its window and then ends. A later copy that finds the lock held but
// cannot reach the holder over the bus (it has no bus, or the holder another or none) says so on
// standard error and ends. The name comes first, so that copies started together on one bus are
// sorted out by the bus before either looks at the lock.
class SingleInstance {
public:
    // Told once whether this process is the copy that runs (also when the bus will not say), or
    // another copy runs and has been asked to show its window.
    using Answer = std::function<void(bool sole_copy)>;

    // `identifier` names the lock file.
    explicit SingleInstance(std::string_view identifier) : identifier_(identifier) {}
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
    // Whether this copy runs, by the lock; `on_bus` tells whether it owns the name on a bus.
    void answer_by_lock(bool on_bus);
    void answer(bool sole_copy);

    std::string identifier_;
    std::unique_ptr<RunningCopyLock> lock_;
    GObjectPtr<GDBusConnection> connection_;
    GObjectPtr<GCancellable> cancellable_;
    guint registration_ = 0;
    Answer answer_;
    std::function<void()> show_;
};

}  // namespace zelo::gtk
