// Zelo Vay: a countdown in a hidden window that comes to the front with the user's question.
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "host/bridge.h"
#include "host/builtin_services.h"
#include "host/glib_event_loop.h"
#include "host/gtk/platform.h"
#include "host/gtk/tray_icon.h"
#include "host/gtk/windows.h"
#include "host/show_window.h"
#include "host/task_runner.h"
#include "host/taskbar_fallback.h"
#include "host/tray.h"
#include "host/window_ops.h"
#include "src/app_config.h"
#include "src/app_store.h"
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

    gtk::Platform platform;
    platform.start();

    GLibEventLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    gtk::Windows windows(config.windows.front(), config.window_icon, config.assets, bridge);

    bridge.register_service("app", std::make_shared<AppInfoService>(std::string(config.product_name),
                                                                    std::string(config.version.text)));
    bridge.register_service("event", std::make_shared<EventService>());
    bridge.register_service("window", std::make_shared<WindowService>(windows));

    // No store is opened here: a store's file is read at the first operation that names it.
    const auto store = make_store_service(bridge, config.identifier);
    bridge.register_service("store", store);

    // ---- Tray icon ------------------------------------------------------------------------------
    std::unique_ptr<NativeTray> tray;
    // The one way the program ends (Quit, or closing the window when there is no tray): the store
    // takes no new calls and carries out those it has received, so the last edit is saved; the
    // reply to the tray host leaves; the loop ends, and main() joins the workers and returns 0.
    bool ending = false;
    auto quit = [&] {
        if (std::exchange(ending, true)) return;
        store->shut_down();
        if (tray) tray->flush();
        platform.quit_loop();
    };
    ProgramTrayActions tray_actions([&] { show_main_window(loop, windows); }, quit);
    TaskbarFallback taskbar(quit);
    windows.on_main_window_created([&](gtk::MainWindow& window) { taskbar.window_created(window); });
    tray = std::make_unique<gtk::TrayIcon>(
        config.identifier, TrayPicture{config.tray_icons, config.tray_icon_name}, [&](const TrayEvent& event) { handle_tray_event(event, tray_actions); },
        [&](bool available) { taskbar.tray_availability_changed(available, windows.existing_main()); });
    // ---- end of tray icon -----------------------------------------------------------------------

    bridge.register_command("show_window", [&](const Json&, Respond respond) {
        show_main_window(loop, windows);
        respond(Answer::success());
    });

    // Building: creating the main window runs its setup hook and starts loading the page. The
    // window comes on screen, and the icon goes into the notification area, once this is known to
    // be the only running copy; another copy is asked to show its window instead, and this one ends.
    windows.main().hold_reveal();
    platform.when_sole_copy([&] {
        if (gtk::MainWindow* window = windows.existing_main()) window->release_reveal();
        tray->start();
    });
    platform.on_show_requested([&] { show_main_window(loop, windows); });

#ifdef ZELO_PAGE_PROBE
    gtk::PageProbe probe(windows);
#endif

    platform.run_loop();
    tasks.shut_down();
    return EXIT_SUCCESS;
}
