#include "host/gtk/web_engine_environment.h"

#include <glib.h>

#include <string>

namespace zelo::gtk {
namespace {

// The first GPU render node, or "/dev/null" when the machine has none.
std::string render_node() {
    std::string first;
    if (GDir* dir = g_dir_open("/dev/dri", 0, nullptr)) {
        while (const char* name = g_dir_read_name(dir)) {
            std::string node = name;
            if (node.starts_with("renderD") && (first.empty() || node < first)) first = node;
        }
        g_dir_close(dir);
    }
    return first.empty() ? "/dev/null" : "/dev/dri/" + first;
}

}  // namespace

void set_web_engine_environment() {
    // A 1 Hz countdown does not need compiled JavaScript; the interpreter alone saves the JIT's
    // code and data.
    g_setenv("JSC_useJIT", "false", FALSE);
    // The engine collects the page's garbage with one helper thread per core, which spin and yield
    // to each other while they share the marking; after every reminder that cost the hidden web
    // process hundreds of wake-ups, for a heap of a few MiB that one thread marks in a moment.
    g_setenv("JSC_numberOfGCMarkers", "1", FALSE);
    // The engine's memory-pressure monitor: a thread of this process that reads /proc/meminfo every
    // 5 s (every second once the machine's memory is 90 % used), all day long, to tell the web
    // processes to drop their caches when the machine runs short. A page of a few MiB has little to
    // drop, and its web process is never ended for its size (the engine's kill threshold is 0), so
    // the program goes without it; with it go the engine processes' own memory checks.
    g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
    // The page is copied to the window through shared memory instead of DMA-BUF, which would make
    // this process import GPU buffers through EGL.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // This process draws nothing with GL (the web view's hardware acceleration is off), yet GDK
    // loads the whole GL driver (with software rendering that includes LLVM) to choose its visuals
    // when it opens the display, and the engine opens an EGL display only to find the render
    // device for the web process. Without both, no GL driver is loaded here, which saves memory
    // and start time; the web process opens the device itself as it would anyway.
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", render_node().c_str(), FALSE);
    // The engine starts following GTK's settings, the dark preference among them, only once it
    // has opened that EGL display; the page gets the preference from PageColorScheme instead.
}

}  // namespace zelo::gtk
