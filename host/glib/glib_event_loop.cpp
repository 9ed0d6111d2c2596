/*
 * Runs posted functions on a GLib main context, each as a source that fires once. The loop holds
 * its own reference to the context from construction to destruction, and takes the constructing
 * thread as the loop thread.
 */
#include "host/glib/glib_event_loop.h"

#include "host/base/guard.h"

namespace zelo {

GLibEventLoop::GLibEventLoop(GMainContext* context)
    : context_(g_main_context_ref(context ? context : g_main_context_default())),
      loop_thread_(std::this_thread::get_id()) {}

GLibEventLoop::~GLibEventLoop() { g_main_context_unref(context_); }

bool GLibEventLoop::is_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

bool GLibEventLoop::post(std::function<void()> work) {
    auto* boxed = new std::function<void()>(std::move(work));
    GSource* source = g_idle_source_new();
    // Idle sources start at a lower priority; this puts posted work level with default-priority
    // timeouts, so a busy loop does not hold it back.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            run_guarded("posted work", *static_cast<std::function<void()>*>(data));
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    // A GLib context takes every source: posting here cannot fail.
    g_source_attach(source, context_);
    // The context keeps its own reference after attaching, and the source's destroy callback frees
    // the boxed function.
    g_source_unref(source);
    return true;
}

}  // namespace zelo
