#include "host/gtk/platform/platform.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <iostream>

#include "host/base/fatal.h"
#include "host/base/start_steps.h"
#include "host/gtk/desktop/desktop_color_scheme.h"
#include "host/gtk/desktop/single_instance.h"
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

void Platform::start(std::string_view identifier) {
    set_web_engine_environment();
    // Window placement and the skip-taskbar state need X11; under Wayland that is XWayland. A
    // Wayland session without it still runs, with what Wayland leaves to the program.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) fatal("building the application failed:", "cannot open the display");
    mark_start_step("gtk_ready");
    if (is_wayland(gdk_display_get_default()))
        std::cerr << "No X11 display: on Wayland the desktop places the window, may give it a taskbar entry and may "
                     "leave it behind other windows when it comes back."
                  << std::endl;

    // A second start shows the running copy's window: two copies would overwrite each other's settings.
    instance_ = std::make_unique<SingleInstance>(identifier);
    instance_->claim([this](bool sole_copy) { claimed(sole_copy); });
    // The page follows a late answer live, as it follows any change of the preference.
    color_scheme_ = std::make_unique<DesktopColorScheme>();
}

void Platform::claimed(bool sole_copy) {
    mark_start_step("instance_claimed");
    sole_copy_ = sole_copy;
    if (!sole_copy) {
        // The loop may not run yet: remember to end it as soon as it does.
        loop_ended_early_ = true;
        if (gtk_main_level() > 0) gtk_main_quit();
        return;
    }
    if (auto run = std::exchange(on_sole_copy_, nullptr)) run();
}

void Platform::when_sole_copy(std::function<void()> sole_copy) {
    if (sole_copy_ == true) return sole_copy();
    on_sole_copy_ = std::move(sole_copy);
}

void Platform::on_show_requested(std::function<void()> show) { instance_->on_show_requested(std::move(show)); }

void Platform::run_loop() {
    if (!loop_ended_early_) gtk_main();
}

void Platform::quit_loop() { gtk_main_quit(); }

}  // namespace zelo::gtk
