#include "host/gtk/platform.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <iostream>

#include "host/fatal.h"
#include "host/gtk/desktop_color_scheme.h"
#include "host/gtk/single_instance.h"
#include "host/gtk/web_engine_environment.h"

namespace zelo::gtk {
namespace {

bool is_wayland(GdkDisplay* display) {
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(display);
#else
    return false;
#endif
}

}  // namespace

Platform::Platform() = default;
Platform::~Platform() = default;

bool Platform::start() {
    set_web_engine_environment();
    // Window placement and the skip-taskbar state need X11; under Wayland that is XWayland. A
    // Wayland session without it still runs, with what Wayland leaves to the program.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) fatal("building the application failed:", "cannot open the display");
    if (is_wayland(gdk_display_get_default()))
        std::cerr << "No X11 display: on Wayland the desktop places the window, may give it a taskbar entry and may "
                     "leave it behind other windows when it comes back."
                  << std::endl;

    // A second start shows the running copy's window: two copies would overwrite each other's settings.
    instance_ = std::make_unique<SingleInstance>();
    if (!instance_->claim()) return false;
    // Before the window is made, so that it starts in the desktop's light or dark colours.
    color_scheme_ = std::make_unique<DesktopColorScheme>();
    return true;
}

void Platform::on_show_requested(std::function<void()> show) { instance_->on_show_requested(std::move(show)); }

void Platform::run_loop() { gtk_main(); }

void Platform::quit_loop() { gtk_main_quit(); }

}  // namespace zelo::gtk
