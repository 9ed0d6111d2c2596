/*
 * Runs a frameless top-level window on the loop thread. The system's messages enter through
 * procedure(), which finds the object in the window's user data and lets on_message() answer or
 * leave the message to the default handling. Calls from the program mostly change the window
 * through the system, and the messages that follow bring the content's size, visibility and focus
 * up to date. Three flags outlast single calls: a reveal still pending, a temporary place above
 * other windows, and whether the window was moved since it was last centred.
 */
#include "host/win32/window/main_window.h"

#include <dwmapi.h>
#include <shellscalingapi.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <utility>

#include "host/base/fatal.h"
#include "host/base/guard.h"
#include "host/base/loop_thread.h"
#include "host/win32/wide_text.h"
#include "host/win32/window/persons_desktop.h"
#include "host/win32/window/rect_of.h"
#include "host/window/coming_forward.h"

namespace zelo::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"Zelo-Vay main window";
constexpr UINT kDefaultDpi = USER_DEFAULT_SCREEN_DPI;
// Until the web view fills the window: the dark colour mode's background.
constexpr COLORREF kBackground = RGB(0x12, 0x12, 0x12);
// A page that never says it shows something still gets its window on screen after this long.
constexpr UINT kRevealCeilingMs = 2000;
constexpr UINT_PTR kRevealTimer = 1;

UINT monitor_dpi(HMONITOR monitor) {
    UINT x = kDefaultDpi, y = kDefaultDpi;
    // The horizontal value serves for both directions, as Windows reports the two as equal for a
    // monitor.
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y))) return kDefaultDpi;
    return x;
}

std::optional<MonitorInfo> monitor_info(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    // The rectangle is the whole monitor, taskbar included; the scale is its DPI over 96, so 144
    // DPI gives 1.5.
    return MonitorInfo{utf8(info.szDevice), rect_of(info.rcMonitor), monitor_dpi(monitor) / double(kDefaultDpi)};
}

void register_window_class() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    // Messages sent while the window is being created get the default handling; the constructor
    // puts procedure() in place afterwards.
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kWindowClass;
    // A class left from an earlier window serves again, so finding it registered is no failure.
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        fatal("building the application failed:", "cannot register the window class: " + error_text(GetLastError()));
}

}  // namespace

MainWindow::MainWindow(const WindowOptions& options, const IconImage& icon, const ColorPreference& colors)
    : label_(options.label),
      icon_(make_icon(icon)),
      colors_(colors),
      closable_(options.closable),
      always_on_top_(options.always_on_top) {
    register_window_class();
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!options.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    // This size is provisional: centre_on() below sets the real one, scaled by the monitor's DPI.
    window_ = CreateWindowExW(always_on_top_ ? WS_EX_TOPMOST : 0, kWindowClass, wide(options.title).c_str(), style,
                              CW_USEDEFAULT, CW_USEDEFAULT, options.width, options.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) fatal("Unsupported platform!", "cannot make the main window: " + error_text(GetLastError()));
    // The object is stored before the procedure is replaced, so that procedure() finds it from its
    // first message on.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::procedure));
    if (icon_) {
        // The window uses the icon without owning it, so icon_ has to live as long as the window
        // does.
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
    }
    // Greys out Close in the system menu. close() still works, as it posts WM_CLOSE without going
    // through the menu.
    if (!closable_) EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The frame recalculated through WM_NCCALCSIZE, now that the procedure answers it.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // The frame-shadow margins: with the frame extended by a pixel on every side, the Desktop
    // Window Manager draws its shadow around the frameless window. Its answer changes nothing.
    const MARGINS shadow{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(window_, &shadow);
    centre_on(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), {options.width, options.height});
    if (options.skip_taskbar) set_taskbar_button(false);
}

MainWindow::~MainWindow() {
    // Destroying the window sends it more messages; with the pointer cleared first, they get the
    // default handling and not an object that is going away. The window is gone before icon_ is
    // released.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::optional<LRESULT> answer;
    if (self) run_guarded("a main window message", [&] { answer = self->on_message(message, wparam, lparam); });
    // An empty answer means default handling, which also covers messages that arrive while no
    // object is attached.
    return answer ? *answer : DefWindowProcW(window, message, wparam, lparam);
}

std::optional<LRESULT> MainWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCALCSIZE:
            if (!wparam) return std::nullopt;
            // The rectangle comes in as the proposed window and goes out as the client area. Left
            // as it is, it makes the whole window client area, with no caption or border.
            fit_client_area(reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]);
            return 0;
        case WM_CLOSE:
            // The system's close (Alt+F4) hides the window while the tray icon is the way back to it.
            if (end_process_on_close_) end_process_on_close_();
            else hide();
            return 0;
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
            // The system proposes a rectangle already scaled for the new DPI; taking it over keeps
            // the window's logical size.
            SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // Sent at the end of a resize as well as a move, so either one marks the window as placed
        // by the person.
        case WM_EXITSIZEMOVE: moved_by_person_ = true; return std::nullopt;
        case WM_TIMER:
            if (wparam != kRevealTimer) return std::nullopt;
            reveal();
            return 0;
        case WM_ACTIVATE: {
            const bool active = LOWORD(wparam) != WA_INACTIVE;
            // Once the person has come to the window it no longer needs to be held above the
            // others.
            if (active && staying_above_) stop_staying_above();
            // The exchange comes first in the condition, so active_ is up to date even without a
            // listener and before the listener runs. A repeated message with the same state is not
            // passed on.
            if (active != std::exchange(active_, active) && on_active_changed_) on_active_changed_(active);
            // The default handling gives an activated window the keyboard focus, which arrives as
            // WM_SETFOCUS and is handed to the content.
            return std::nullopt;
        }
        case WM_SHOWWINDOW:
            if (wparam) {
                mark_on_screen();
            } else {
                // Hiding ends the count, so shown_for() has no value until the window is shown
                // again.
                on_screen_since_.reset();
                if (content_) content_->tell_on_screen(false);
            }
            return std::nullopt;
        case WM_WINDOWPOSCHANGED:
            // Shown, hidden, minimized or restored; the system goes on to send WM_SIZE and WM_MOVE.
            update_content_visibility();
            return std::nullopt;
        case WM_SIZE:
            if (content_) {
                RECT client{};
                GetClientRect(window_, &client);
                content_->fit_to(client);
            }
            return std::nullopt;
        case WM_MOVE:
            if (content_) content_->window_moved();
            return std::nullopt;
        case WM_SETFOCUS:
            if (content_) content_->take_focus();
            return std::nullopt;
        // Claims the background as erased, since paint() fills the area itself; erasing it first
        // could flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paint(); return 0;
        default: return std::nullopt;
    }
}

void MainWindow::fit_client_area(RECT& proposed) {
    // A maximized window with a sizing border reaches past the monitor's edges by the width of
    // that border. As the client area is the whole window here, it would be cut off there, so the
    // work area takes its place.
    if (!IsZoomed(window_)) return;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info)) proposed = info.rcWork;
}

void MainWindow::paint() {
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it the system would go on sending
    // WM_PAINT.
    HDC dc = BeginPaint(window_, &paint);
    HBRUSH brush = CreateSolidBrush(kBackground);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window_, &paint);
}

void MainWindow::centre_on(HMONITOR monitor, Size logical) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) fatal("Can't center window.", "the monitor cannot be found");
    // The DPI of the target monitor, not of the window, which may still be on another one. A
    // logical width of 800 becomes 1200 pixels at 144 DPI.
    const UINT dpi = monitor_dpi(monitor);
    const int width = MulDiv(logical.width, static_cast<int>(dpi), kDefaultDpi);
    const int height = MulDiv(logical.height, static_cast<int>(dpi), kDefaultDpi);
    const Point at = centred_position(rect_of(info.rcMonitor), width, height);
    if (!SetWindowPos(window_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE))
        fatal("Can't center window.", error_text(GetLastError()));
}

void MainWindow::place_where_person_works() {
    if (IsZoomed(window_)) return;  // it stays filling its monitor's work area
    RECT r;
    if (!GetWindowRect(window_, &r)) return;
    const Rect window = rect_of(r);
    // No value means the window may stay where it is. The position otherwise serves to find the
    // target monitor; centre_on() works out the final place.
    const auto wanted = position_coming_forward(read_persons_desktop(), window, moved_by_person_);
    if (!wanted || (wanted->x == window.x && wanted->y == window.y)) return;
    // Centred again, at the size its present logical size has on the monitor it goes to.
    moved_by_person_ = false;
    const POINT middle{wanted->x + window.width / 2, wanted->y + window.height / 2};
    const int dpi = static_cast<int>(GetDpiForWindow(window_));
    // Dividing by the old DPI and multiplying by the new keeps the logical size: 1200 pixels at
    // 144 DPI are 800 logical, and so 800 pixels on a monitor at 96 DPI.
    centre_on(MonitorFromPoint(middle, MONITOR_DEFAULTTONEAREST),
              {MulDiv(window.width, kDefaultDpi, dpi), MulDiv(window.height, kDefaultDpi, dpi)});
}

void MainWindow::set_taskbar_button(bool present) {
    // Remembered because show() and show_without_focus() have to remove the button again after the
    // window is shown.
    taskbar_button_ = present;
    Microsoft::WRL::ComPtr<ITaskbarList> taskbar;
    taskbar_result_ = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar));
    // The service must be initialized before its other methods are used. Each step runs if the one
    // before succeeded, so taskbar_result_ keeps the first failure.
    if (SUCCEEDED(taskbar_result_)) taskbar_result_ = taskbar->HrInit();
    if (SUCCEEDED(taskbar_result_)) taskbar_result_ = present ? taskbar->AddTab(window_) : taskbar->DeleteTab(window_);
}

double MainWindow::scale_factor() { return GetDpiForWindow(window_) / double(kDefaultDpi); }

Point MainWindow::inner_position() {
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    return {origin.x, origin.y};
}

Point MainWindow::outer_position() {
    RECT r;
    GetWindowRect(window_, &r);
    return {r.left, r.top};
}

Size MainWindow::inner_size() {
    RECT r;
    GetClientRect(window_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

Size MainWindow::outer_size() {
    RECT r;
    GetWindowRect(window_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The window is never made full screen: only maximized, within the work area.
bool MainWindow::is_fullscreen() { return false; }
bool MainWindow::is_minimized() { return IsIconic(window_); }
bool MainWindow::is_maximized() { return IsZoomed(window_); }
// Asks for the foreground window of the whole system, whereas active_ follows the window's own
// activation messages.
bool MainWindow::is_focused() { return GetForegroundWindow() == window_; }
bool MainWindow::is_decorated() { return false; }
// Read from the live style, so this and is_maximizable() follow set_resizable().
bool MainWindow::is_resizable() { return GetWindowLongPtrW(window_, GWL_STYLE) & WS_THICKFRAME; }
bool MainWindow::is_maximizable() { return GetWindowLongPtrW(window_, GWL_STYLE) & WS_MAXIMIZEBOX; }
bool MainWindow::is_minimizable() { return GetWindowLongPtrW(window_, GWL_STYLE) & WS_MINIMIZEBOX; }
bool MainWindow::is_closable() { return closable_; }
bool MainWindow::is_visible() { return IsWindowVisible(window_); }

std::string MainWindow::title() {
    // One extra character makes room for the terminator that GetWindowTextW writes; the resize to
    // the copied length drops it again.
    std::wstring text(GetWindowTextLengthW(window_) + 1, L'\0');
    text.resize(GetWindowTextW(window_, text.data(), static_cast<int>(text.size())));
    return utf8(text);
}

std::optional<MonitorInfo> MainWindow::current_monitor() {
    return monitor_info(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
}

std::optional<MonitorInfo> MainWindow::primary_monitor() {
    // The origin of the desktop's coordinates is the top left corner of the primary monitor.
    return monitor_info(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

std::vector<MonitorInfo> MainWindow::available_monitors() {
    std::vector<MonitorInfo> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            // The callback cannot capture, so the vector travels through the LPARAM; the
            // enumeration ends before the call returns, so a local one will do. A monitor that
            // gives no information is left out.
            if (auto info = monitor_info(monitor)) reinterpret_cast<std::vector<MonitorInfo>*>(found)->push_back(*info);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

std::optional<std::string> MainWindow::theme() {
    const auto mode = colors_.current();
    if (!mode) return std::nullopt;
    return *mode == ColorPreference::Mode::Light ? "light" : "dark";
}

void MainWindow::request_user_attention(bool critical) {
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window_;
    // A critical request flashes caption and taskbar button until the window comes to the
    // foreground; any other flashes the button three times.
    flash.dwFlags = critical ? FLASHW_ALL | FLASHW_TIMERNOFG : FLASHW_TRAY;
    flash.uCount = critical ? 0 : 3;
    FlashWindowEx(&flash);
}

void MainWindow::set_resizable(bool resizable) {
    LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    style = resizable ? style | WS_THICKFRAME | WS_MAXIMIZEBOX : style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    SetWindowLongPtrW(window_, GWL_STYLE, style);
    // The system keeps frame data from the old style until it is told that the frame has changed.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void MainWindow::maximize() { ShowWindow(window_, SW_MAXIMIZE); }
void MainWindow::unmaximize() { ShowWindow(window_, SW_RESTORE); }
void MainWindow::minimize() { ShowWindow(window_, SW_MINIMIZE); }
void MainWindow::unminimize() { ShowWindow(window_, SW_RESTORE); }

void MainWindow::reveal_when_page_shown(bool focus) {
    reveal_pending_ = true;
    focus_when_revealed_ = focus;
    // Setting the timer again under the same number restarts it, so a second call begins a new
    // wait.
    SetTimer(window_, kRevealTimer, kRevealCeilingMs, nullptr);
}

void MainWindow::page_shown() { reveal(); }

void MainWindow::reveal() {
    // Window timers repeat, so this one is stopped even when nothing is pending any more. Page and
    // timer both end up here, and show() clears the flag, so whichever comes second does nothing.
    KillTimer(window_, kRevealTimer);
    if (!reveal_pending_) return;
    show();
    if (focus_when_revealed_) focus();
}

void MainWindow::show() {
    assert_loop_thread();
    reveal_pending_ = false;
    // Moved while still hidden, so that it does not appear in one place and jump to another. A
    // window already visible stays where it is.
    if (!IsWindowVisible(window_)) place_where_person_works();
    ShowWindow(window_, SW_SHOW);
    // The taskbar gives a window its button back each time it is shown.
    if (!taskbar_button_) set_taskbar_button(false);
}

void MainWindow::hide() {
    assert_loop_thread();
    reveal_pending_ = false;  // a page that hides its window before it came on screen keeps it hidden
    // Otherwise the window would still be topmost when it is next shown.
    if (staying_above_) stop_staying_above();
    ShowWindow(window_, SW_HIDE);
}

void MainWindow::close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void MainWindow::set_always_on_top(bool on_top) {
    always_on_top_ = on_top;
    // While the window is held above the others the wish is just recorded; stop_staying_above()
    // settles the stacking from it later.
    if (!staying_above_)
        SetWindowPos(window_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::set_size(Size size) {
    // Physical pixels of the whole window, not scaled by DPI as the size in the options is.
    SetWindowPos(window_, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::set_position(Point position) {
    // A window put somewhere by its page is kept there as one the person dragged.
    moved_by_person_ = true;
    SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::focus() {
    assert_loop_thread();
    if (!IsWindowVisible(window_) || IsIconic(window_)) return;
    if (GetForegroundWindow() != window_) place_where_person_works();
    // The call can report success without the window coming to the front, so the foreground is
    // checked as well.
    if (SetForegroundWindow(window_) && GetForegroundWindow() == window_) return mark_on_screen();
    // The system refuses the foreground to a program the person is not using, unless a key went
    // to it last: one press and release of the left Alt key, then ask once more.
    INPUT alt[2]{};
    alt[0].type = alt[1].type = INPUT_KEYBOARD;
    alt[0].ki.wVk = alt[1].ki.wVk = VK_LMENU;
    alt[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, alt, sizeof(INPUT));
    SetForegroundWindow(window_);
    // Counts from now even if the second request was refused, as the window is visible in either
    // case.
    mark_on_screen();
}

void MainWindow::show_without_focus() {
    assert_loop_thread();
    // Topmost is how the window gets in front without activation; the flag makes the next
    // activation or hide() undo it.
    staying_above_ = true;
    place_where_person_works();
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (!taskbar_button_) set_taskbar_button(false);
    // Needed for a window that was already visible, which gets no WM_SHOWWINDOW.
    mark_on_screen();
}

void MainWindow::stop_staying_above() {
    staying_above_ = false;
    if (!always_on_top_) SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::mark_on_screen() {
    // Starts the count anew on each call, so shown_for() measures from the last time the window
    // was shown or brought forward. The steady clock is unaffected by changes to the system time.
    on_screen_since_ = std::chrono::steady_clock::now();
    if (content_) content_->tell_on_screen(true);
}

void MainWindow::set_content(WindowContent* content) {
    content_ = content;
    if (!content_) return;
    RECT client{};
    GetClientRect(window_, &client);
    // The window may have had its last WM_SIZE before this content came, so size and visibility
    // are passed on at once.
    content_->fit_to(client);
    update_content_visibility();
}

void MainWindow::update_content_visibility() {
    // A minimized window still counts as visible to the system, so that state is checked
    // separately.
    if (content_) content_->set_visible(IsWindowVisible(window_) && !IsIconic(window_));
}

std::optional<std::chrono::milliseconds> MainWindow::shown_for() {
    if (!on_screen_since_ || !IsWindowVisible(window_)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *on_screen_since_);
}

void MainWindow::start_dragging() {
    // The page's message may come after a quick click has already ended.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    // The window under the pointer may hold the mouse from the click; the system's move loop needs
    // it free.
    ReleaseCapture();
    // Posted: the system's move loop runs once this call has returned to the loop.
    PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void MainWindow::use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) {
    // With a function stored, WM_CLOSE calls it; with none, WM_CLOSE hides the window. Turning the
    // mode off clears the function and removes the taskbar button.
    end_process_on_close_ = enabled ? std::move(end_process) : nullptr;
    set_taskbar_button(enabled);
}

}  // namespace zelo::win32
