// This build runs on GTK 3, WebKitGTK and the session bus.
#include <optional>
#include <utility>

#include "host/backend/backend.h"
#include "host/base/start_steps.h"
#include "host/glib/glib_event_loop.h"
#include "host/glib/glib_timer.h"
#include "host/gtk/desktop/autostart_file.h"
#include "host/gtk/desktop/background_portal.h"
#include "host/gtk/desktop/desktop_idle_time.h"
#include "host/gtk/desktop/do_not_disturb_watch.h"
#include "host/gtk/desktop/full_screen_watch.h"
#include "host/gtk/desktop/notification_server_watch.h"
#include "host/gtk/platform/platform.h"
#include "host/gtk/tray/tray_icon.h"
#include "host/gtk/window/app_origin.h"
#include "host/gtk/window/main_window.h"
#include "host/gtk/window/start_paint_marks.h"
#include "host/window/main_window_keeper.h"
#ifdef ZELO_PAGE_PROBE
#include "host/gtk/probe/page_probe.h"
#endif

namespace zelo {
namespace {

// The signs that the person is busy, as this desktop shows them.
struct BusySignWatches {
    // on_change is copied into three callbacks, one for each sign, while on_own_window_active goes
    // to the full-screen watch alone and is moved there.
    BusySignWatches(LoopTimer& timer, const std::function<void(BusySign, bool)>& on_change,
                    std::function<void(bool)> on_own_window_active)
        : full_screen(
              timer, [on_change](bool on) { on_change(BusySign::FullScreenWindow, on); },
              std::move(on_own_window_active)),
          do_not_disturb([on_change](bool on) { on_change(BusySign::DoNotDisturb, on); }),
          notifications([on_change](bool inhibited) { on_change(BusySign::NotificationsInhibited, inhibited); }) {}

    gtk::FullScreenWatch full_screen;
    gtk::DoNotDisturbWatch do_not_disturb;
    gtk::NotificationServerWatch notifications;
};

// GTK and the single-instance claim, started before anything else uses the display or the bus.
struct StartedPlatform : gtk::Platform {
    // Starting in the constructor means that a member of this type has been started before the
    // members declared after it are constructed.
    explicit StartedPlatform(std::string_view identifier) { start(identifier); }
};

// Connects the GTK parts to the Backend interface. make_windows() must come before the calls that
// go through windows_: those for the main window, its hooks, opening it and, with the page probe,
// running the loop.
class GtkBackend final : public Backend {
public:
    explicit GtkBackend(const BackendConfig& config)
        : config_(config), platform_(config.identifier), background_portal_(config.autostart_reason) {}

    EventLoop& loop() override { return loop_; }
    LoopTimer& timer() override { return timer_; }
    InputIdleTime& idle_time() override { return idle_time_; }
    std::shared_ptr<AutostartService> make_autostart_service(TaskRunner& tasks,
                                                             std::string_view product_name) override {
        return gtk::make_autostart_service(background_portal_, tasks, product_name);
    }

    // The main window is made anew, with a new page, should another program destroy it while
    // closing it ends the program.
    std::unique_ptr<WindowDirectory> make_windows(Bridge& bridge) override {
        // One web context serves all windows that the factory below makes, so a replacement window
        // runs in the same context as the one it replaces.
        web_context_ = gtk::adopt(gtk::create_app_web_context(config_.assets));
        // The factory holds `this` and a reference to the bridge, so both must outlive the keeper.
        // The last function tells the keeper that a window is gone: its GTK window is null.
        auto windows = std::make_unique<MainWindowKeeper>(
            std::string(config_.main_window.label),
            [this, &bridge]() -> std::unique_ptr<PageWindow> {
                auto window = std::make_unique<gtk::MainWindow>(config_.main_window, config_.window_icon,
                                                                web_context_.get(), bridge);
                // windows_ is read when a page is lost, not when the hook is set, so it may still
                // be null here.
                window->on_page_lost([this] { windows_->page_lost(); });
                // exchange() returns false for the first window and true from then on, so a
                // replacement window leaves the start's marks alone.
                if (!std::exchange(made_one_, true)) {  // the start's window
                    mark_start_step("window_made");
                    gtk::mark_first_map_and_paint(window->gtk_window());
                }
                // The factory makes nothing but gtk::MainWindow, and the static_casts from
                // PageWindow in this class rely on that.
                return window;
            },
            [](PageWindow& window) { return static_cast<gtk::MainWindow&>(window).gtk_window() == nullptr; });
        // Noted before ownership passes to the caller. The pointer dangles once the caller
        // destroys the keeper, so nothing that uses windows_ may be called after that.
        windows_ = windows.get();
        return windows;
    }
    NativeWindow* existing_main_window() override { return windows_->existing_main(); }
    void on_main_window_created(std::function<void(NativeWindow&)> hook) override {
        windows_->on_main_window_created([hook = std::move(hook)](PageWindow& window) { hook(window); });
    }
    void on_page_lost(std::function<void()> hook) override { windows_->on_page_lost(std::move(hook)); }
    void open_main_window(std::function<void()> sole_copy) override {
        // The hold is placed before the platform is asked, so even an answer that comes at once
        // finds it there to release.
        static_cast<gtk::MainWindow&>(windows_->main()).hold_reveal();
        platform_.when_sole_copy([this, sole_copy = std::move(sole_copy)] {
            // The window is looked up again rather than captured, as it may have been destroyed or
            // replaced while the answer was awaited. With no window there is nothing to release,
            // and sole_copy still runs.
            if (PageWindow* window = windows_->existing_main()) static_cast<gtk::MainWindow*>(window)->release_reveal();
            sole_copy();
        });
    }
    void on_show_requested(std::function<void()> show) override { platform_.on_show_requested(std::move(show)); }

    std::unique_ptr<NativeTray> make_tray(std::function<void(const TrayEvent&)> on_event,
                                          std::function<void(bool)> on_availability) override {
        return std::make_unique<gtk::TrayIcon>(config_.tray_id, config_.tray_picture, std::move(on_event),
                                               std::move(on_availability));
    }
    // The desktop tells each change of its signs, so they need not be asked for.
    void watch_busy_signs(std::function<void(BusySign, bool)> on_change, std::function<void(bool)> on_own_window_active,
                          std::function<bool()>) override {
        // The watches begin here, not with the backend. A second call destroys the earlier ones
        // before it makes the new ones.
        busy_signs_.emplace(timer_, on_change, std::move(on_own_window_active));
    }
    void look_at_busy_signs() override {}

    void run_loop() override {
#ifdef ZELO_PAGE_PROBE
        // Local to this call, so the probe exists just while the loop runs.
        gtk::PageProbe probe(*windows_);
#endif
        platform_.run_loop();
    }
    void quit_loop() override { platform_.quit_loop(); }

private:
    const BackendConfig config_;
    // Members are constructed in the order of declaration and destroyed in reverse. Standing here,
    // the platform is started before the loop, timer, idle time, portal and watches, and outlives
    // them.
    StartedPlatform platform_;
    // Constructed with the backend, so the thread that makes the backend becomes the loop thread.
    GLibEventLoop loop_;
    GLibTimer timer_;
    gtk::DesktopIdleTime idle_time_;
    gtk::BackgroundPortal background_portal_;
    gtk::GObjectPtr<WebKitWebContext> web_context_;  // the main windows' pages'
    MainWindowKeeper* windows_ = nullptr;            // owned by the program
    // Belongs to the backend and not to a window, so it stays set when a window is replaced.
    bool made_one_ = false;
    // Empty until watch_busy_signs(). Declared last, so the watches are destroyed first, while
    // timer_, which they were given, still exists.
    std::optional<BusySignWatches> busy_signs_;
};

}  // namespace

// On return the platform has been started; windows, tray icon and busy-sign watches wait for their
// own calls.
std::unique_ptr<Backend> make_backend(const BackendConfig& config) { return std::make_unique<GtkBackend>(config); }

}  // namespace zelo
