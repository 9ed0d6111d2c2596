#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "host/base/icon_image.h"
#include "host/win32/desktop/color_preference.h"
#include "host/win32/loop/hidden_window.h"
#include "host/win32/loop/message_timer.h"
#include "host/win32/window/icon_handle.h"
#include "host/win32/window/window_content.h"
#include "host/window/page_window.h"
#include "host/window/window_options.h"
#include "host/window/window_presence.h"
#include "host/window/window_primitives.h"

namespace zelo::win32 {

// The frameless main window: an ordinary overlapped window (so that the system's move, size,
// minimize, maximize, snap and Alt+F4 stay available) whose whole rectangle is client area, with
// the frame shadow of the Desktop Window Manager. A window that never shows owns it, so that the
// taskbar never gives it a button, not even for a moment at a show or once Explorer has started
// again, while Alt+Tab still lists it; without a tray it has a button (WS_EX_APPWINDOW). Its size
// is logical pixels times the DPI of the monitor it is on; it is centred on the nearest monitor
// when made, and each time it comes forward goes to the monitor the person is using
// (coming_forward.h). Until its content (the web view) paints, its client area shows the page's
// dark background. When it comes on screen and what its page is told of that is WindowPresence's;
// this window does the Win32 steps.
class MainWindow final : public PageWindow, private WindowPrimitives {
public:
    // Makes the window hidden; show() brings it on screen. `colors` must outlive the window.
    MainWindow(const WindowOptions& options, const IconImage& icon, const ColorPreference& colors);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    const std::string& label() const { return label_; }
    // The taskbar-list service's answer when the button of the window was last added or removed.
    HRESULT taskbar_result() const { return taskbar_result_; }
    // What fills the client area from now on, or nothing; it must outlive the window or be
    // replaced first.
    void set_content(WindowContent* content);
    // Comes on screen (and takes the focus, if `focus`) once its page says it shows something,
    // or after WindowPresence::kRevealCeiling if it never does, so that nobody sees it empty.
    void reveal_when_page_shown(bool focus) { presence_.start(true, focus); }
    void page_shown() { presence_.page_laid_out(); }
    // Keeps the window off the screen, even once its page shows, until release_reveal().
    void hold_reveal() { presence_.hold_reveal(); }
    void release_reveal() { presence_.release_reveal(); }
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
    void on_needs_attention(std::function<void(bool)> changed) override {
        presence_.on_needs_attention(std::move(changed));
    }
    // How the window asks the system for the foreground: SetForegroundWindow, or a test's
    // stand-in for a desktop that refuses it.
    using ForegroundRequest = BOOL (*)(HWND);
    void ask_foreground_through(ForegroundRequest ask) { ask_foreground_ = ask; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam);
    // Whole rectangle as client area; a maximized window keeps to its monitor's work area.
    void fit_client_area(RECT& proposed);
    void paint();
    // Gives the window a taskbar button from now on, or takes it away.
    void set_taskbar_button(bool present);
    void update_content_visibility();
    // Centres the window on `monitor` at its logical size there; false where that cannot be done.
    bool place_on(HMONITOR monitor);
    // Takes the window's present size as its logical size, unless that is the logical size at
    // its DPI already (so that rounding never makes it creep) or the size is the system's own.
    void remember_logical_size();

    // WindowPrimitives
    bool shown() override;
    bool minimized() override;
    bool active() override;
    bool maximized() override;
    void map(bool activate) override;
    void unmap() override;
    void request_activation() override;
    void keep_above(bool above) override;
    void taskbar_entry(bool present) override;
    Rect frame() override;
    void put_at(Point at) override;
    std::optional<PersonsDesktop> read_persons_desktop() override;
    void tell_page_on_screen(bool on_screen) override;

    std::string label_;
    HiddenWindow owner_{L"Zelo-Vay main window owner", HiddenWindow::Kind::TopLevel, nullptr};
    HWND window_ = nullptr;
    IconHandle icon_;
    const ColorPreference& colors_;
    bool closable_;
    HRESULT taskbar_result_ = S_OK;
    WindowContent* content_ = nullptr;
    std::function<void(bool)> on_active_changed_;
    bool active_ = false;
    bool awaiting_paint_ = false;  // shown, not painted since
    // The size the window keeps on every monitor, in pixels at 100 %: the program's own, or what
    // the person or the page resized it to.
    Size logical_;
    bool rescaling_ = true;  // sized for a DPI by the window itself; until first placed too
    ForegroundRequest ask_foreground_ = SetForegroundWindow;
    MessageTimer timer_;
    WindowPresence presence_{*this, timer_};
};

}  // namespace zelo::win32
