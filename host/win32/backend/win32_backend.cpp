// This build runs on Win32 and the WebView2 Runtime.
#include <objbase.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <variant>

#include "host/backend/backend.h"
#include "host/base/fatal.h"
#include "host/win32/desktop/input_idle_time.h"
#include "host/win32/desktop/notification_state_watch.h"
#include "host/win32/desktop/run_key_value.h"
#include "host/win32/desktop/session_watch.h"
#include "host/win32/desktop/single_instance.h"
#include "host/win32/fatal_box.h"
#include "host/win32/loop/message_loop.h"
#include "host/win32/loop/message_timer.h"
#include "host/win32/tray/tray_icon.h"
#include "host/win32/webview/engine_keeper.h"
#include "host/win32/webview/webview2_runtime.h"
#include "host/win32/wide_text.h"
#ifdef ZELO_WEB_VIEW_STAND_IN
#include "host/win32/stand_in/stand_in_page.h"
#endif
#include "host/win32/webview/web_view_page.h"
#include "host/win32/window/main_window.h"
#include "host/window/main_window_keeper.h"

namespace zelo {
namespace {

// The web engine's runtime, found before anything else happens: without one the program tells
// the person what it needs, in one message box, and ends with status 1, having written nothing.
// The test build's stand-in has the window without a web view, so it needs no runtime.
std::optional<win32::WebView2Runtime> runtime_or_end([[maybe_unused]] std::string_view product_name) {
#ifdef ZELO_WEB_VIEW_STAND_IN
    return std::nullopt;
#else
    auto found = win32::WebView2Runtime::find();
    if (auto* reason = std::get_if<std::string>(&found)) {
        std::cerr << *reason << std::endl;
        win32::show_runtime_missing(product_name);
        // Nothing else has started yet, and nothing is left to save.
        std::_Exit(EXIT_FAILURE);
    }
    return std::get<win32::WebView2Runtime>(std::move(found));
#endif
}

// COM in a single-threaded apartment on the loop thread, which the web engine and the shell's
// services (the taskbar list) need.
struct ComApartment {
    ComApartment() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(result)) fatal("building the application failed:", "COM: " + win32::error_text(result));
    }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// Errors after which the program cannot go on are shown in a message box from the start.
struct FatalErrorsInABox {
    explicit FatalErrorsInABox(std::string_view product_name) { win32::show_fatal_errors_in_a_box(product_name); }
};

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(const BackendConfig& config)
        : config_(config),
          fatal_box_(config.main_window.title),
          runtime_(runtime_or_end(config.main_window.title)),
          instance_(win32::wide(config.identifier)) {}

    EventLoop& loop() override { return loop_; }
    LoopTimer& timer() override { return timer_; }
    InputIdleTime& idle_time() override { return idle_time_; }
    std::shared_ptr<AutostartService> make_autostart_service(TaskRunner& tasks,
                                                             std::string_view product_name) override {
        return win32::make_autostart_service(tasks, product_name);
    }

    std::unique_ptr<WindowDirectory> make_windows(Bridge& bridge) override {
        bridge_ = &bridge;
        auto windows = std::make_unique<MainWindowKeeper>(
            std::string(config_.main_window.label), [this]() -> std::unique_ptr<PageWindow> {
                auto window = std::make_unique<win32::MainWindow>(config_.main_window, config_.window_icon, colors_);
                window->on_active_changed([this](bool active) {
                    if (active_changed_) active_changed_(active);
                });
                return window;
            });
        // The web view before the window that holds it.
        windows->on_main_window_going([this](PageWindow& window) {
            static_cast<win32::MainWindow&>(window).set_content(nullptr);
            page_.reset();
        });
        windows_ = windows.get();
#ifdef ZELO_WEB_VIEW_STAND_IN
        stand_in_page_.emplace(bridge);
#endif
        return windows;
    }
    NativeWindow* existing_main_window() override { return windows_->existing_main(); }
    void on_main_window_created(std::function<void(NativeWindow&)> hook) override {
        windows_->on_main_window_created([hook = std::move(hook)](PageWindow& window) { hook(window); });
    }
    void open_main_window(std::function<void()> sole_copy) override {
        // Another copy runs and has been asked to show its window: this one makes none and ends.
        if (!instance_.sole_copy()) return loop_.quit();
        win32::MainWindow& window = main();
        if (runtime_) start_web_view();
        if (config_.main_window.visible && runtime_) {
            window.reveal_when_page_shown(config_.main_window.focused);
        } else if (config_.main_window.visible) {
            window.show();
            if (config_.main_window.focused) window.focus();
        }
        sole_copy();
    }
    void on_show_requested(std::function<void()> show) override { instance_.on_show_requested(std::move(show)); }
    void on_page_lost(std::function<void()> hook) override { windows_->on_page_lost(std::move(hook)); }

    std::unique_ptr<NativeTray> make_tray(std::function<void(const TrayEvent&)> on_event,
                                          std::function<void(bool)> on_availability) override {
        return std::make_unique<win32::TrayIcon>(config_.tray_picture, std::move(on_event), std::move(on_availability),
                                                 timer_);
    }
    // Full-screen programs, presentation mode and quiet hours, as the shell tells them when asked,
    // and a locked or switched-away session, as the system tells it.
    void watch_busy_signs(std::function<void(BusySign, bool)> on_change, std::function<void(bool)> on_own_window_active,
                          std::function<bool()> signs_needed) override {
        active_changed_ = std::move(on_own_window_active);
        // Already active when the watch begins: told as a change too.
        if (auto* window = static_cast<win32::MainWindow*>(windows_->existing_main()); window && window->is_active())
            active_changed_(true);
#ifdef ZELO_WEB_VIEW_STAND_IN
        busy_signs_.emplace(timer_, std::move(on_change), std::move(signs_needed),
                            [this] { return stand_in_page_->notification_state(); });
#else
        busy_signs_.emplace(timer_, std::move(on_change), std::move(signs_needed));
#endif
        session_.emplace([this](bool away) { busy_signs_->session_changed(away); });
    }
    void look_at_busy_signs() override {
        if (busy_signs_) busy_signs_->look();
    }

    void run_loop() override { loop_.run(); }
    void quit_loop() override { loop_.quit(); }

private:
    win32::MainWindow& main() { return static_cast<win32::MainWindow&>(windows_->main()); }

    // Puts a web view made in `environment` into the main window, in place of the one it had,
    // loading the window's page. `engine_lost` runs when the engine's browser process ends or
    // the web view cannot be made, with the reason.
    void show_page(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                   win32::EngineKeeper::Lost engine_lost) {
        win32::MainWindow& window = main();
        window.set_content(nullptr);
        page_.reset();
        page_ = std::make_unique<win32::WebViewPage>(
            window.handle(), std::move(environment),
            win32::WebViewPage::Setup{.window_label = window.label(),
                                      .page = std::string(config_.main_window.page),
                                      .assets = config_.assets,
                                      .bridge = *bridge_,
                                      .page_shown = [this] { main().page_shown(); },
                                      .page_lost = [this] { windows_->page_lost(); },
                                      .engine_lost = std::move(engine_lost)});
        window.set_content(page_.get());
    }

    // Starts the web engine and puts its web view, with the page, into the main window; again
    // should the engine's browser process end.
    void start_web_view() {
        const std::filesystem::path user_data = win32::webview2_user_data_folder(config_.identifier);
        // Without it the engine would keep its data beside the program.
        if (user_data.empty())
            fatal("building the application failed:", "the local application-data folder cannot be found");
        engine_.emplace(timer_,
                        win32::EngineKeeper::Steps{
                            .make_environment =
                                [this, user_data](const win32::EngineKeeper::EnvironmentReady& ready) {
                                    runtime_->create_environment(user_data, ready);
                                },
                            .show =
                                [this](win32::EngineKeeper::Environment environment, win32::EngineKeeper::Lost lost) {
                                    show_page(std::move(environment), std::move(lost));
                                },
                        });
        engine_->start();
    }

    const BackendConfig config_;
    FatalErrorsInABox fatal_box_;
    ComApartment com_;
    std::optional<win32::WebView2Runtime> runtime_;  // none in the test build's stand-in
    win32::SingleInstance instance_;
    win32::MessageLoop loop_;
    win32::MessageTimer timer_;
    win32::InputIdleTime idle_time_;
    win32::ColorPreference colors_;  // the main windows' light or dark preference
    Bridge* bridge_ = nullptr;
    MainWindowKeeper* windows_ = nullptr;       // owned by the program
    std::unique_ptr<win32::WebViewPage> page_;  // in the main window
    std::function<void(bool)> active_changed_;
    std::optional<win32::NotificationStateWatch> busy_signs_;
    std::optional<win32::SessionWatch> session_;
    std::optional<win32::EngineKeeper> engine_;
#ifdef ZELO_WEB_VIEW_STAND_IN
    std::optional<win32::StandInPage> stand_in_page_;
#endif
};

}  // namespace

std::unique_ptr<Backend> make_backend(const BackendConfig& config) { return std::make_unique<Win32Backend>(config); }

}  // namespace zelo
