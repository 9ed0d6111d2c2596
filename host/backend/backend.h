#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/autostart/autostart_service.h"
#include "host/base/event_loop.h"
#include "host/bridge/assets.h"
#include "host/bridge/bridge.h"
#include "host/tray/native_tray.h"
#include "host/tray/tray.h"
#include "host/tray/tray_picture.h"
#include "host/window/input_idle.h"
#include "host/window/native_window.h"
#include "host/window/reminder_gate.h"
#include "host/window/window_options.h"

namespace zelo {

// What the backend needs to know of the program. Everything referred to must outlive the backend.
struct BackendConfig {
    std::string_view identifier;  // names the program's own folders and its claim to be the one running copy
    const WindowOptions& main_window;
    const IconImage& window_icon;
    const AssetTable& assets;
    std::string_view tray_id;  // names the tray icon to the desktop
    TrayPicture tray_picture;
    std::string autostart_reason;  // what the desktop shows when asked to start the program at login
};

// The desktop platform under the program: its event loop, windows, tray icon and the desktop's
// services. All of it belongs to the loop thread.
class Backend {
public:
    virtual ~Backend() = default;

    virtual EventLoop& loop() = 0;
    virtual LoopTimer& timer() = 0;
    virtual InputIdleTime& idle_time() = 0;
    // The "autostart" service: starting the program at login, as this platform does that.
    virtual std::shared_ptr<AutostartService> make_autostart_service(TaskRunner& tasks,
                                                                     std::string_view product_name) = 0;

    // The program's windows, whose pages call `bridge`; no window is made yet. Call once. The
    // calls below that concern windows concern these; they must go before `bridge` does.
    virtual std::unique_ptr<WindowDirectory> make_windows(Bridge& bridge) = 0;
    // The main window if it exists now; never makes one.
    virtual NativeWindow* existing_main_window() = 0;
    // Runs for every main window made, the first included.
    virtual void on_main_window_created(std::function<void(NativeWindow&)> hook) = 0;
    // Makes the main window, which starts loading its page. The window comes on screen, and
    // `sole_copy` runs, once this is known to be the only running copy; otherwise the copy that
    // runs is asked to show its window and the loop here ends.
    virtual void open_main_window(std::function<void()> sole_copy) = 0;
    // What a later copy's request to show the window does here.
    virtual void on_show_requested(std::function<void()> show) = 0;
    // Runs each time the main window's page is loaded again because the one it had was lost (its
    // web process ended, or its window was made anew), just before the new page starts loading.
    virtual void on_page_lost(std::function<void()> hook) = 0;

    // The icon in the notification area; it appears on its start().
    virtual std::unique_ptr<NativeTray> make_tray(std::function<void(const TrayEvent&)> on_event,
                                                  std::function<void(bool tray_available)> on_availability) = 0;
    // Reports each change of a sign that the person is busy, from now on, and each time one of
    // the program's windows becomes or stops being the desktop's active window. A desktop that
    // tells no changes is asked for its signs only on look_at_busy_signs(), and then for as long
    // as `signs_needed` holds.
    virtual void watch_busy_signs(std::function<void(BusySign, bool present)> on_change,
                                  std::function<void(bool active)> on_own_window_active,
                                  std::function<bool()> signs_needed) = 0;
    virtual void look_at_busy_signs() = 0;

    // Runs the event loop until quit_loop(). Nothing else ends it: not the last window going.
    virtual void run_loop() = 0;
    virtual void quit_loop() = 0;
};

// Starts the platform this build runs on (ending the process when there is no display) and asks
// the desktop whether this is the only running copy; the answer is not waited for.
std::unique_ptr<Backend> make_backend(const BackendConfig& config);

}  // namespace zelo
