#include "host/gtk/web_engine_environment.h"

#include <glib.h>

namespace zelo::gtk {

void set_web_engine_environment() {
    // A 1 Hz countdown does not need compiled JavaScript; the interpreter alone saves the JIT's
    // code and data.
    g_setenv("JSC_useJIT", "false", FALSE);
    // The page is copied to the window through shared memory instead of DMA-BUF, which would make
    // this process import GPU buffers through EGL.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // This process draws nothing with GL (the web view's hardware acceleration is off), yet GDK
    // loads the whole GL driver to choose its visuals when it opens the display. Naming the render
    // device as well would keep the driver out of this process entirely, but then the web process
    // no longer follows the desktop's dark preference, so that one is left to the engine.
    g_setenv("GDK_GL", "disable", FALSE);
}

}  // namespace zelo::gtk
