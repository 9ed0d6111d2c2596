// The file watch on Linux and other POSIX systems: a GLib file monitor (inotify on Linux),
// attached to a main context of its own that a thread of the watch runs, so that the store needs
// no event loop of the host's.
#include <gio/gio.h>

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "store/file_watch.h"
#include "store/store_error.h"
#include "store/utf8_path.h"

namespace zelo {

struct FileWatch::Native {
    std::function<void()> changed;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

namespace {

// A write in place raises "changed" for each piece written and "changes done" once the writer
// closes the file (or some seconds after its last write): only then is the file worth reading.
void on_monitor_event(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
    if (event == G_FILE_MONITOR_EVENT_CHANGED) return;
    auto& changed = *static_cast<std::function<void()>*>(data);
    try {
        changed();
    } catch (...) {
        // Nothing may unwind into GLib; the next change or save reads the file anyway.
    }
}

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

FileWatch::FileWatch(std::filesystem::path file, std::function<void()> changed)
    : file_(std::move(file)), native_(std::make_unique<Native>()) {
    native_->changed = std::move(changed);
    std::promise<std::optional<std::string>> started;  // the monitor's error, if it could not start
    native_->thread = std::thread([this, &started] {
        Native& native = *native_;
        g_main_context_push_thread_default(native.context);
        GFile* watched = g_file_new_for_path(file_.c_str());
        GError* error = nullptr;
        GFileMonitor* monitor = g_file_monitor_file(watched, G_FILE_MONITOR_NONE, nullptr, &error);
        g_object_unref(watched);
        if (monitor == nullptr) {
            started.set_value(std::string(error->message));
            g_error_free(error);
            g_main_context_pop_thread_default(native.context);
            return;
        }
        g_signal_connect(monitor, "changed", G_CALLBACK(on_monitor_event), &native.changed);
        started.set_value(std::nullopt);
        g_main_loop_run(native.loop);
        g_signal_handlers_disconnect_by_data(monitor, &native.changed);
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
        g_main_context_pop_thread_default(native.context);
    });
    if (const std::optional<std::string> failure = started.get_future().get()) {
        native_->thread.join();
        throw StoreError(StoreErrorKind::Io, "cannot watch " + utf8_of(file_) + ": " + *failure);
    }
}

// Quitting from inside the loop: a quit sent before the loop has begun to run would be lost.
FileWatch::~FileWatch() {
    g_main_context_invoke(native_->context, quit_loop, native_->loop);
    native_->thread.join();
}

}  // namespace zelo
