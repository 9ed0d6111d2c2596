// This build runs on Win32 and the WebView2 Runtime.
#include <objbase.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <variant>

#include "host/backend/backend.h"
#include "host/base/fatal.h"
#include "host/win32/desktop/input_idle_time.h"
#include "host/win32/desktop/no_background_portal.h"
#include "host/win32/desktop/notification_state_watch.h"
#include "host/win32/desktop/session_watch.h"
#include "host/win32/desktop/single_instance.h"
#include "host/win32/loop/message_loop.h"
#include "host/win32/loop/message_timer.h"
#include "host/win32/tray/tray_icon.h"
#include "host/win32/webview/webview2_runtime.h"
#include "host/win32/wide_text.h"
#ifdef ZELO_WEB_VIEW_STAND_IN
#include "host/win32/stand_in/stand_in_page.h"
#endif
#include "host/win32/window/main_window_keeper.h"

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

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(const BackendConfig& config)
        : config_(config),
          runtime_(runtime_or_end(config.main_window.title)),
          instance_(win32::wide(config.identifier)) {}

    EventLoop& loop() override { return loop_; }
    LoopTimer& timer() override { return timer_; }
    InputIdleTime& idle_time() override { return idle_time_; }
    BackgroundPortal& background_portal() override { return background_portal_; }

    std::unique_ptr<WindowDirectory> make_windows(Bridge& bridge) override {
        auto windows = std::make_unique<win32::MainWindowKeeper>(config_.main_window, config_.window_icon,
                                                                 config_.assets, bridge);
        windows_ = windows.get();
#ifdef ZELO_WEB_VIEW_STAND_IN
        stand_in_page_.emplace(bridge);
#endif
        return windows;
    }
    NativeWindow* existing_main_window() override { return windows_->existing_main(); }
    void on_main_window_created(std::function<void(NativeWindow&)> hook) override {
        windows_->on_main_window_created(std::move(hook));
    }
    void open_main_window(std::function<void()> sole_copy) override {
        // Another copy runs and has been asked to show its window: this one makes none and ends.
        if (!instance_.sole_copy()) return loop_.quit();
        win32::MainWindow& window = windows_->main();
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
        windows_->on_main_window_active(std::move(on_own_window_active));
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
    // Starts the web engine and puts its web view, with the page, into the main window; again
    // should the engine's browser process end.
    void start_web_view() {
        const std::filesystem::path user_data = win32::webview2_user_data_folder(config_.identifier);
        // Without it the engine would keep its data beside the program.
        if (user_data.empty())
            fatal("building the application failed:", "the local application-data folder cannot be found");
        runtime_->create_environment(user_data, [this](HRESULT result,
                                                       Microsoft::WRL::ComPtr<ICoreWebView2Environment> made) {
            if (FAILED(result))
                fatal("building the application failed:", "the web engine cannot start: " + win32::error_text(result));
            windows_->show_page(std::move(made), [this] { loop_.post([this] { start_web_view(); }); });
        });
    }

    const BackendConfig config_;
    ComApartment com_;
    std::optional<win32::WebView2Runtime> runtime_;  // none in the test build's stand-in
    win32::SingleInstance instance_;
    win32::MessageLoop loop_;
    win32::MessageTimer timer_;
    win32::InputIdleTime idle_time_;
    win32::NoBackgroundPortal background_portal_;
    win32::MainWindowKeeper* windows_ = nullptr;  // owned by the program
    std::optional<win32::NotificationStateWatch> busy_signs_;
    std::optional<win32::SessionWatch> session_;
#ifdef ZELO_WEB_VIEW_STAND_IN
    std::optional<win32::StandInPage> stand_in_page_;
#endif
};

}  // namespace

std::unique_ptr<Backend> make_backend(const BackendConfig& config) { return std::make_unique<Win32Backend>(config); }

}  // namespace zelo
