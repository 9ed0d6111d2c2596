// Zelo Vay: a countdown in a hidden window that comes to the front with the user's question.
#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "host/bridge.h"
#include "host/builtin_services.h"
#include "host/glib_event_loop.h"
#include "host/gtk/windows.h"
#include "host/show_window.h"
#include "host/task_runner.h"
#include "host/window_ops.h"
#include "src/app_config.h"
#ifdef ZELO_PAGE_PROBE
#include "host/gtk/probe/page_probe.h"
#endif

int main() {
    using namespace zelo;
    const AppConfig& config = app_config();

    // Window placement and the skip-taskbar state need X11; under Wayland that is XWayland.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) fatal("building the application failed:", "cannot open the display");

    GLibEventLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    gtk::Windows windows(config, bridge);

    bridge.register_service("app", std::make_shared<AppInfoService>(std::string(config.product_name),
                                                                    std::string(config.version.text)));
    bridge.register_service("event", std::make_shared<EventService>());
    bridge.register_service("window", std::make_shared<WindowService>(windows));

    bridge.register_command("show_window", [&](const Json&, Respond respond) {
        show_main_window(loop, windows);
        respond(Answer::success());
    });

    // Creating the main window runs its setup hook and starts loading the page.
    windows.main_window();

#ifdef ZELO_PAGE_PROBE
    gtk::PageProbe probe(windows);
#endif

    // Nothing quits this loop when the last window goes: the process ends only through Quit.
    gtk_main();
    return EXIT_SUCCESS;
}
