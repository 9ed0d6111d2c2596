// Zelo Vay: a countdown in a hidden window that comes to the front with the user's question.
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "generated/shared_constants.h"
#include "host/backend/backend.h"
#include "host/base/task_runner.h"
#include "host/bridge/bridge.h"
#include "host/bridge/builtin_services.h"
#include "host/bridge/countdown_keeper.h"
#include "host/tray/tray.h"
#include "host/window/reminder_gate.h"
#include "host/window/reminder_show.h"
#include "host/window/show_window.h"
#include "host/window/show_window_command.h"
#include "host/window/taskbar_fallback.h"
#include "host/window/window_ops.h"
#include "src/app_config.h"
#include "src/app_store.h"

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

    const BackendConfig backend_config{
        .identifier = config.identifier,
        .main_window = config.windows.front(),
        .window_icon = config.window_icon,
        .assets = config.assets,
        .tray_id = config.identifier,
        .tray_picture = {config.tray_icons, config.tray_icon_name, config.tray_attention_icons},
        .autostart_reason = "Start " + std::string(config.product_name) + " when you log in",
    };
    const std::unique_ptr<Backend> backend = make_backend(backend_config);

    EventLoop& loop = backend->loop();
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    const std::unique_ptr<WindowDirectory> windows_owner = backend->make_windows(bridge);
    WindowDirectory& windows = *windows_owner;

    bridge.register_service("app", std::make_shared<AppInfoService>(std::string(config.product_name),
                                                                    std::string(config.version.text)));
    bridge.register_service("event", std::make_shared<EventService>());
    bridge.register_service("window", std::make_shared<WindowService>(windows));
    // The countdown's running cycle, for a page loaded again in place of a lost one.
    const auto countdown = std::make_shared<CountdownKeeper>();
    bridge.register_service("countdown", countdown);
    backend->on_page_lost([countdown] { countdown->page_lost(); });

    // No store is opened here: a store's file is read at the first operation that names it.
    const auto store = make_store_service(bridge, config.identifier);
    bridge.register_service("store", store);

    bridge.register_service("autostart", backend->make_autostart_service(tasks, config.product_name));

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
        backend->quit_loop();
    };
    // A reminder that runs out while the person is busy (a full-screen window, Do Not Disturb)
    // waits, and the tray icon says so; a request of theirs shows the window at once.
    // The countdown's show leaves the keys with whatever the person is typing into.
    // The tray's attention picture: while a reminder waits, or while the window waits above the
    // others for a focus the desktop refused it.
    bool reminder_waiting = false, window_waiting = false;
    auto show_attention = [&] { tray->set_needs_attention(reminder_waiting || window_waiting); };
    ReminderShow reminder_show(loop, backend->timer(), windows, backend->idle_time());
    ReminderGate::Effects reminder_effects{
        .show_reminder = [&] { reminder_show.show(); },
        .show_window = [&] { show_main_window(loop, windows); },
        .waiting_changed =
            [&](bool waiting) {
                reminder_waiting = waiting;
                show_attention();
            },
        .window_visible =
            [&] {
                NativeWindow* window = backend->existing_main_window();
                return window != nullptr && window->is_visible();
            },
        .look_at_signs = [&] { backend->look_at_busy_signs(); },
    };
    ReminderGate reminders(std::move(reminder_effects), backend->timer());
    ProgramTrayActions tray_actions([&] { reminders.show_requested(); }, quit);
    TaskbarFallback taskbar(
        quit, [&] { return backend->existing_main_window(); }, backend->timer());
    backend->on_main_window_created([&](NativeWindow& window) {
        taskbar.window_created(window);
        window.on_needs_attention([&](bool needs) {
            window_waiting = needs;
            if (tray) show_attention();
        });
    });
    tray = backend->make_tray([&](const TrayEvent& event) { handle_tray_event(event, tray_actions); },
                              [&](bool available) { taskbar.tray_availability_changed(available); });
    // ---- end of tray icon -----------------------------------------------------------------------

    // The countdown ran out. Whether the person lets reminders wait is their stored setting.
    bridge.register_command("show_window", show_window_command(
                                               loop,
                                               [&] {
                                                   return store->current_value(std::string(shared::kSettingsFile),
                                                                               std::string(shared::kWaitWhileBusyKey));
                                               },
                                               [&](bool may_wait) { reminders.reminder_due(may_wait); }));

    // Building: creating the main window runs its setup hook and starts loading the page. The
    // window comes on screen, and the icon goes into the notification area, once this is known to
    // be the only running copy; another copy is asked to show its window instead, and this one ends.
    backend->open_main_window([&] { tray->start(); });
    backend->on_show_requested([&] { reminders.show_requested(); });
    backend->watch_busy_signs([&](BusySign sign, bool present) { reminders.set_sign(sign, present); },
                              [&](bool active) { reminders.window_active(active); },
                              [&] { return reminders.needs_signs(); });

    backend->run_loop();
    tasks.shut_down();
    return EXIT_SUCCESS;
}
