// Zelo Vay: a countdown in a hidden window that comes to the front with the user's question.
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "host/bridge.h"
#include "host/builtin_services.h"
#include "host/fatal.h"
#include "host/glib_event_loop.h"
#include "host/glib_timer.h"
#include "host/gtk/background_portal.h"
#include "host/gtk/desktop_idle_time.h"
#include "host/gtk/full_screen_watch.h"
#include "host/gtk/notification_server_watch.h"
#include "host/gtk/platform.h"
#include "host/gtk/portal_do_not_disturb_watch.h"
#include "host/gtk/tray_icon.h"
#include "host/gtk/windows.h"
#include "host/reminder_gate.h"
#include "host/reminder_show.h"
#include "host/show_window.h"
#include "host/task_runner.h"
#include "host/taskbar_fallback.h"
#include "host/tray.h"
#include "host/window_ops.h"
#include "src/app_autostart.h"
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

    gtk::BackgroundPortal background_portal("Start " + std::string(config.product_name) + " when you log in");
    bridge.register_service("autostart", make_autostart_service(background_portal, tasks, config.product_name));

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
    // A reminder that runs out while the person is busy (a full-screen window, Do Not Disturb)
    // waits, and the tray icon says so; a request of theirs shows the window at once.
    // The countdown's show leaves the keys with whatever the person is typing into.
    GLibTimer timer;
    gtk::DesktopIdleTime idle_time;
    ReminderShow reminder_show(loop, timer, windows, idle_time);
    ReminderGate reminders({
        .show_reminder = [&] { reminder_show.show(); },
        .show_window = [&] { show_main_window(loop, windows); },
        .waiting_changed = [&](bool waiting) { tray->set_needs_attention(waiting); },
    });
    ProgramTrayActions tray_actions([&] { reminders.show_requested(); }, quit);
    TaskbarFallback taskbar(quit);
    windows.on_main_window_created([&](gtk::MainWindow& window) { taskbar.window_created(window); });
    tray = std::make_unique<gtk::TrayIcon>(
        config.identifier, TrayPicture{config.tray_icons, config.tray_icon_name, config.tray_attention_icons},
        [&](const TrayEvent& event) { handle_tray_event(event, tray_actions); },
        [&](bool available) { taskbar.tray_availability_changed(available, windows.existing_main()); });
    // ---- end of tray icon -----------------------------------------------------------------------

    // The countdown ran out. Whether the person lets reminders wait is their stored setting.
    bridge.register_command("show_window", [&](const Json&, const Respond& respond) {
        const bool allowed = may_wait(store->current_value(".settings.dat", "wait-while-busy"));
        if (!loop.post([&reminders, allowed] { reminders.reminder_due(allowed); }))
            fatal("Cannot show window.", "the event loop has ended");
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
    platform.on_show_requested([&] { reminders.show_requested(); });
    gtk::FullScreenWatch full_screen([&](bool on) { reminders.set_sign(BusySign::FullScreenWindow, on); });
    gtk::PortalDoNotDisturbWatch do_not_disturb([&](bool on) { reminders.set_sign(BusySign::DoNotDisturb, on); });
    gtk::NotificationServerWatch notifications(
        [&](bool inhibited) { reminders.set_sign(BusySign::NotificationsInhibited, inhibited); });

#ifdef ZELO_PAGE_PROBE
    gtk::PageProbe probe(windows);
#endif

    platform.run_loop();
    tasks.shut_down();
    return EXIT_SUCCESS;
}
