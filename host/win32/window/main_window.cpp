#include "host/win32/window/main_window.h"

#include <dwmapi.h>
#include <shellscalingapi.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <utility>

#include "generated/shared_constants.h"
#include "host/base/fatal.h"
#include "host/base/guard.h"
#include "host/base/loop_thread.h"
#include "host/bridge/page_script.h"
#include "host/win32/wide_text.h"
#include "host/win32/window/centre_on_monitor.h"
#include "host/win32/window/persons_desktop.h"
#include "host/win32/window/rect_of.h"
#include "host/window/coming_forward.h"

namespace zelo::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"Zelo-Vay main window";
constexpr UINT kDefaultDpi = USER_DEFAULT_SCREEN_DPI;
// Stands for the first paint after a show when the window itself gets none: a parent with
// WS_CLIPCHILDREN gets no WM_PAINT for a region its child window covers (Microsoft, "Child Window
// Update Region"), and the web view covers all of it. The system makes WM_TIMER only once no
// WM_PAINT is due, so a paint of the window's own, where there is one, comes first.
constexpr UINT_PTR kFirstDrawTimer = 1;
// "#rrggbb" as a colour of the system's.
constexpr COLORREF colour_of(std::string_view hex) {
    const auto digit = [&](size_t at) {
        const char c = hex[at];
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    const auto byte = [&](size_t at) { return static_cast<BYTE>(digit(at) * 16 + digit(at + 1)); };
    return RGB(byte(1), byte(3), byte(5));
}
// Until the web view fills the window: the dark colour mode's background.
constexpr COLORREF kBackground = colour_of(shared::kDarkBackground);
static_assert(colour_of("#12ab9F") == RGB(0x12, 0xab, 0x9f));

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
      logical_{options.width, options.height} {
    register_window_class();
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!options.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    DWORD ex_style = options.always_on_top ? WS_EX_TOPMOST : 0;
    if (!options.skip_taskbar) ex_style |= WS_EX_APPWINDOW;
    // The owner at the bottom of the Z order, before it owns anything. Wine keeps an owned window
    // above its owner by turning HWND_NOTOPMOST into "after the window just above the owner": with
    // the owner right below the window, that is the window itself, and it would stay topmost.
    SetWindowPos(owner_.handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    window_ = CreateWindowExW(ex_style, kWindowClass, wide(options.title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              options.width, options.height, owner_.handle(), nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    if (!window_) fatal("Unsupported platform!", "cannot make the main window: " + error_text(GetLastError()));
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::procedure));
    if (icon_) {
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
    }
    if (!closable_) EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The frame recalculated through WM_NCCALCSIZE, now that the procedure answers it.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // The frame-shadow margins: with the frame extended by a pixel on every side, the Desktop
    // Window Manager draws its shadow around the frameless window. Its answer changes nothing.
    const MARGINS shadow{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(window_, &shadow);
    if (!place_on(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)))
        fatal("Can't center window.", error_text(GetLastError()));
    rescaling_ = false;
    presence_.set_always_on_top(options.always_on_top);
    presence_.start(false, options.focused);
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
            fit_client_area(reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]);
            return 0;
        case WM_CLOSE:
            presence_.close_requested();  // the window stays either way
            return 0;
        // Moving onto a monitor of another scale: the window keeps its logical size there. Left
        // to the system, the pending size (already the new monitor's, when the window placed
        // itself) would be scaled once more.
        case WM_GETDPISCALEDSIZE: {
            const Size size = physical_size(logical_, static_cast<UINT>(wparam));
            *reinterpret_cast<SIZE*>(lparam) = SIZE{size.width, size.height};
            return TRUE;
        }
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
            Size size{suggested.right - suggested.left, suggested.bottom - suggested.top};
            if (!IsZoomed(window_)) size = physical_size(logical_, LOWORD(wparam));
            const bool was_rescaling = std::exchange(rescaling_, true);
            SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.width, size.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            rescaling_ = was_rescaling;
            return 0;
        }
        case WM_EXITSIZEMOVE: presence_.moved_by_person(); return std::nullopt;
        case WM_ACTIVATE: {
            const bool active = LOWORD(wparam) != WA_INACTIVE;
            presence_.active_changed(active);
            if (active != std::exchange(active_, active) && on_active_changed_) on_active_changed_(active);
            return std::nullopt;
        }
        case WM_WINDOWPOSCHANGED: {
            // Shown, hidden, minimized or restored; the system goes on to send WM_SIZE and WM_MOVE.
            // (WM_SHOWWINDOW would miss a show through SetWindowPos.)
            const UINT flags = reinterpret_cast<const WINDOWPOS*>(lparam)->flags;
            if (flags & SWP_SHOWWINDOW) {
                presence_.mapped();
                SetTimer(window_, kFirstDrawTimer, USER_TIMER_MINIMUM, nullptr);
            }
            if (flags & SWP_HIDEWINDOW) presence_.unmapped();
            update_content_visibility();
            return std::nullopt;
        }
        case WM_SIZE:
            if (wparam == SIZE_RESTORED) remember_logical_size();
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
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paint(); [[fallthrough]];
        case WM_TIMER:
            if (message == WM_TIMER && wparam != kFirstDrawTimer) return std::nullopt;
            KillTimer(window_, kFirstDrawTimer);
            presence_.first_drawn();
            return 0;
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

bool MainWindow::place_on(HMONITOR monitor) {
    const UINT dpi_before = GetDpiForWindow(window_);
    const bool was_rescaling = std::exchange(rescaling_, true);
    bool placed = centre_on_monitor(window_, monitor, logical_);
    // Moved onto a monitor of another scale, the window was sized again for it on the way
    // (WM_DPICHANGED, at the place the system suggested): centred once more, at that scale now.
    if (placed && GetDpiForWindow(window_) != dpi_before) placed = centre_on_monitor(window_, monitor, logical_);
    rescaling_ = was_rescaling;
    return placed;
}

void MainWindow::remember_logical_size() {
    if (rescaling_) return;
    RECT r{};
    GetWindowRect(window_, &r);
    const Size now{r.right - r.left, r.bottom - r.top};
    const UINT dpi = GetDpiForWindow(window_);
    if (now == physical_size(logical_, dpi)) return;
    const int scale = static_cast<int>(dpi);
    logical_ = {MulDiv(now.width, kDefaultDpi, scale), MulDiv(now.height, kDefaultDpi, scale)};
}

void MainWindow::set_taskbar_button(bool present) {
    // The style decides at every later show and once Explorer has started again. The taskbar
    // hears of a style only at a show, so a window on screen now has its button added (or any
    // button removed) through the taskbar-list service; a hidden one gets none before it shows.
    LONG_PTR ex_style = GetWindowLongPtrW(window_, GWL_EXSTYLE);
    ex_style = present ? ex_style | WS_EX_APPWINDOW : ex_style & ~WS_EX_APPWINDOW;
    SetWindowLongPtrW(window_, GWL_EXSTYLE, ex_style);
    if (present && !IsWindowVisible(window_)) return;
    Microsoft::WRL::ComPtr<ITaskbarList> taskbar;
    taskbar_result_ = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar));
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

void MainWindow::show() {
    assert_loop_thread();
    presence_.show();
}

void MainWindow::hide() {
    assert_loop_thread();
    presence_.hide();
}

void MainWindow::close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void MainWindow::set_always_on_top(bool on_top) { presence_.set_always_on_top(on_top); }

void MainWindow::set_size(Size size) {
    // Physical pixels of the whole window, not scaled by DPI as the size in the options is.
    SetWindowPos(window_, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::set_position(Point position) {
    // A window put somewhere by its page is kept there as one the person dragged.
    presence_.moved_by_person();
    SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::focus() {
    assert_loop_thread();
    presence_.focus();
}

void MainWindow::show_without_focus() {
    assert_loop_thread();
    presence_.show_without_focus();
}

std::optional<std::chrono::milliseconds> MainWindow::shown_for() { return presence_.shown_for(); }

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

bool MainWindow::shown() { return IsWindowVisible(window_); }
bool MainWindow::minimized() { return IsIconic(window_); }
bool MainWindow::active() { return GetForegroundWindow() == window_; }
bool MainWindow::maximized() { return IsZoomed(window_); }

void MainWindow::map(bool activate) { ShowWindow(window_, activate ? SW_SHOW : SW_SHOWNA); }

void MainWindow::unmap() { ShowWindow(window_, SW_HIDE); }

void MainWindow::request_activation() {
    if (IsIconic(window_)) return;  // asking now would restore it
    const auto granted = [&] { return ask_foreground_(window_) && GetForegroundWindow() == window_; };
    if (granted()) return;
    // The system refuses the foreground to a program the person is not using, unless a key went
    // to it last: one press and release of the left Alt key, then ask once more.
    INPUT alt[2]{};
    alt[0].type = alt[1].type = INPUT_KEYBOARD;
    alt[0].ki.wVk = alt[1].ki.wVk = VK_LMENU;
    alt[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, alt, sizeof(INPUT));
    // Refused still (another program holds the foreground lock, or the input went elsewhere): it
    // waits above the others without the focus, and the tray asks for the person's attention.
    if (!granted()) presence_.activation_refused();
}

void MainWindow::keep_above(bool above) {
    SetWindowPos(window_, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::taskbar_entry(bool present) { set_taskbar_button(present); }

Rect MainWindow::frame() {
    RECT r{};
    GetWindowRect(window_, &r);
    return rect_of(r);
}

void MainWindow::put_at(Point at) {
    if (IsIconic(window_)) return;  // its rectangle is the minimized one's
    const Rect window = frame();
    if (at == Point{window.x, window.y}) return;
    // Centred again, at its logical size on the monitor it goes to. A monitor that went away
    // meanwhile (a display change) leaves the window where it is; the next show places it again.
    const POINT middle{at.x + window.width / 2, at.y + window.height / 2};
    place_on(MonitorFromPoint(middle, MONITOR_DEFAULTTONEAREST));
}

std::optional<PersonsDesktop> MainWindow::read_persons_desktop() { return win32::read_persons_desktop(); }

void MainWindow::tell_page_on_screen(bool on_screen) {
    if (content_) content_->tell_on_screen(on_screen);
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
    presence_.use_taskbar_instead_of_tray(enabled, std::move(end_process));
}

}  // namespace zelo::win32
