/*
 * Shows and then focuses the main window in two separate loop steps, ending in fatal() if the loop
 * takes no more work. A posted step may run after this function has returned, so `windows` must
 * outlive it.
 */
#include "host/window/show_window.h"

#include "host/base/fatal.h"

namespace zelo {

void show_main_window(EventLoop& loop, WindowDirectory& windows) {
    const bool shown = loop.run_or_post([&windows] {
        NativeWindow& window = windows.main_window();
        if (!window.is_visible()) window.show();
    });
    if (!shown) fatal("Cannot show window.", "the event loop has ended");

    const bool focused = loop.run_or_post([&windows] {
        // Looked up and checked afresh, since the window may have changed between two posted
        // steps.
        NativeWindow& window = windows.main_window();
        if (window.is_visible() && !window.is_minimized() && !window.is_focused()) window.focus();
    });
    if (!focused) fatal("Set focus failed.", "the event loop has ended");
}

}  // namespace zelo
