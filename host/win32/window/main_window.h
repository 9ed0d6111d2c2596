#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "host/base/icon_image.h"
#include "host/win32/desktop/color_preference.h"
#include "host/win32/window/icon_handle.h"
#include "host/window/page_window.h"
#include "host/window/window_options.h"

namespace zelo::win32 {

// The frameless main window: an ordinary overlapped window (so that the system's move, size,
// minimize, maximize, snap and Alt+F4 stay available) whose whole rectangle is client area, with
// the frame shadow of the Desktop Window Manager and no taskbar button. Its size is logical
// pixels times the DPI of the monitor it is on; it is centred on the nearest monitor when made.
// The web view is not in it yet: until then its client area shows the page's dark background.
class MainWindow final : public PageWindow {
public:
    // Makes the window hidden; show() brings it on screen. `colors` must outlive the window.
    MainWindow(const WindowOptions& options, const IconImage& icon, const ColorPreference& colors);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    const std::string& label() const { return label_; }
    // The taskbar-list service's answer when the window's button was last removed or added.
    HRESULT taskbar_result() const { return taskbar_result_; }
    bool is_active() const { return active_; }
    // Told each time the window becomes, or stops being, the active window.
    void on_active_changed(std::function<void(bool active)> changed) { on_active_changed_ = std::move(changed); }

    // PageWindow
    double scale_factor() override;
    Point inner_position() override;
    Point outer_position() override;
    Size inner_size() override;
    Size outer_size() override;
    bool is_fullscreen() override;
    bool is_minimized() override;
    bool is_maximized() override;
    bool is_focused() override;
    bool is_decorated() override;
    bool is_resizable() override;
    bool is_maximizable() override;
    bool is_minimizable() override;
    bool is_closable() override;
    bool is_visible() override;
    std::string title() override;
    std::optional<MonitorInfo> current_monitor() override;
    std::optional<MonitorInfo> primary_monitor() override;
    std::vector<MonitorInfo> available_monitors() override;
    std::optional<std::string> theme() override;
    void request_user_attention(bool critical) override;
    void set_resizable(bool resizable) override;
    void maximize() override;
    void unmaximize() override;
    void minimize() override;
    void unminimize() override;
    void show() override;
    void hide() override;
    void close() override;
    void set_always_on_top(bool on_top) override;
    void set_size(Size size) override;
    void set_position(Point position) override;
    void focus() override;
    void show_without_focus() override;
    std::optional<std::chrono::milliseconds> shown_for() override;
    void start_dragging() override;
    void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) override;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam);
    // Whole rectangle as client area; a maximized window keeps to its monitor's work area.
    void fit_client_area(RECT& proposed);
    void paint();
    // Centres the window, at `logical` size times the monitor's DPI, on the monitor nearest to it.
    void centre_on_nearest_monitor(Size logical);
    // Removes (or gives back) the window's taskbar button through the taskbar-list service.
    void set_taskbar_button(bool present);
    // Back to the window's own stacking after show_without_focus().
    void stop_staying_above();
    void mark_on_screen();

    std::string label_;
    HWND window_ = nullptr;
    IconHandle icon_;
    const ColorPreference& colors_;
    bool closable_;
    bool always_on_top_;
    bool staying_above_ = false;
    bool taskbar_button_ = false;
    HRESULT taskbar_result_ = S_OK;
    std::optional<std::chrono::steady_clock::time_point> on_screen_since_;
    std::function<void()> end_process_on_close_;
    std::function<void(bool)> on_active_changed_;
    bool active_ = false;
};

}  // namespace zelo::win32
