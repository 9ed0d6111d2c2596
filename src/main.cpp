// Zelo Vay: a countdown in a hidden window that comes to the front with the user's question.
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>

#include "host/bridge.h"
#include "host/builtin_services.h"
#include "host/glib_event_loop.h"
#include "host/gtk/desktop_color_scheme.h"
#include "host/gtk/single_instance.h"
#include "host/gtk/tray_icon.h"
#include "host/gtk/web_engine_environment.h"
#include "host/gtk/windows.h"
#include "host/show_window.h"
#include "host/task_runner.h"
#include "host/tray.h"
#include "host/window_ops.h"
#include "src/app_config.h"
#include "store/store_service.h"
#ifdef ZELO_PAGE_PROBE
#include "host/gtk/probe/page_probe.h"
#endif

namespace {

// What a click on the tray icon or a pick in its menu asks of the program.
class ProgramTrayActions final : public zelo::TrayActions {
public:
    ProgramTrayActions(std::function<void()> show, std::function<void()> quit)
        : show_(std::move(show)), quit_(std::move(quit)) {}
    void show_main_window() override { show_(); }
    void quit() override { quit_(); }

private:
    std::function<void()> show_, quit_;
};

}  // namespace

int main() {
    using namespace zelo;
    const AppConfig& config = app_config();

    gtk::set_web_engine_environment();
    // Window placement and the skip-taskbar state need X11; under Wayland that is XWayland.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) fatal("building the application failed:", "cannot open the display");

    // A second start shows the running copy's window: two copies would overwrite each other's settings.
    gtk::SingleInstance instance;
    if (!instance.claim()) return EXIT_SUCCESS;
    // Before the window is made, so that it starts in the desktop's light or dark colours.
    gtk::DesktopColorScheme color_scheme;

    GLibEventLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    gtk::Windows windows(config, bridge);

    bridge.register_service("app", std::make_shared<AppInfoService>(std::string(config.product_name),
                                                                    std::string(config.version.text)));
    bridge.register_service("event", std::make_shared<EventService>());
    bridge.register_service("window", std::make_shared<WindowService>(windows));

    // No store is opened here: a store's file is read at the first operation that names it.
    const auto store = make_store_service(bridge, config.identifier);
    bridge.register_service("store", store);

    // ---- Tray icon ------------------------------------------------------------------------------
    std::unique_ptr<gtk::TrayIcon> tray;
    // The one way the program ends (Quit, or closing the window when there is no tray): the store
    // takes no new calls and carries out those it has received, so the last edit is saved; the
    // reply to the tray host leaves; the loop ends, and main() joins the workers and returns 0.
    bool ending = false;
    auto quit = [&] {
        if (std::exchange(ending, true)) return;
        store->shut_down();
        if (tray) tray->flush();
        gtk_main_quit();
    };
    ProgramTrayActions tray_actions([&] { show_main_window(loop, windows); }, quit);
    // Without any notification area the window is the only handle left: it gets a taskbar entry,
    // and closing it ends the program.
    bool tray_available = true;
    windows.on_main_window_created(
        [&](gtk::MainWindow& window) { window.use_taskbar_instead_of_tray(!tray_available, quit); });
    tray = std::make_unique<gtk::TrayIcon>(
        config.identifier, config.tray_icon, [&](const TrayEvent& event) { handle_tray_event(event, tray_actions); },
        [&](bool available) {
            if (!available) {
                std::cerr << "No notification area for the tray icon: the window keeps a taskbar entry, and closing "
                             "it ends Zelo Vay."
                          << std::endl;
            }
            tray_available = available;
            // Only a window that exists is adjusted: one the user closed stays closed (starting the
            // program again shows it).
            if (gtk::MainWindow* window = windows.existing_main())
                window->use_taskbar_instead_of_tray(!available, quit);
        });
    // ---- end of tray icon -----------------------------------------------------------------------

    bridge.register_command("show_window", [&](const Json&, Respond respond) {
        show_main_window(loop, windows);
        respond(Answer::success());
    });

    // Building: creating the main window runs its setup hook and starts loading the page; then the
    // icon goes into the notification area.
    windows.main_window();
    tray->start();
    instance.on_show_requested([&] { show_main_window(loop, windows); });

#ifdef ZELO_PAGE_PROBE
    gtk::PageProbe probe(windows);
#endif

    // Nothing quits this loop when the last window goes: only `quit` does.
    gtk_main();
    tasks.shut_down();
    return EXIT_SUCCESS;
}
