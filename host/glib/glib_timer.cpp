/*
 * Runs a function once after a delay, on the default main context. The function is moved to the
 * heap because it outlives the call, and GLib deletes it when the source is removed.
 */
#include "host/glib/glib_timer.h"

#include <glib.h>

#include "host/base/guard.h"

namespace zelo {

void GLibTimer::after(milliseconds delay, std::function<void()> work) {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, guint(delay.count()),
        [](gpointer data) -> gboolean {
            run_guarded("timed work", *static_cast<std::function<void()>*>(data));
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zelo
