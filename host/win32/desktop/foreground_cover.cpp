#include "host/win32/desktop/foreground_cover.h"

#include <windows.h>
// windows.h first: the DWM header needs its types.
#include <dwmapi.h>

#include <cwchar>
#include <iterator>

namespace zelo::win32 {
namespace {

bool is_the_desktop(HWND window) {
    if (window == GetShellWindow()) return true;
    wchar_t name[16] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return std::wcscmp(name, L"Progman") == 0 || std::wcscmp(name, L"WorkerW") == 0;
}

}  // namespace

bool foreground_covers_its_monitor() {
    HWND window = GetForegroundWindow();
    if (!window || is_the_desktop(window)) return false;
    // The frame as drawn, without the invisible resizing borders that reach past a maximized
    // window's monitor.
    RECT frame;
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) &&
        !GetWindowRect(window, &frame))
        return false;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
    const RECT& screen = monitor.rcMonitor;
    return frame.left <= screen.left && frame.top <= screen.top && frame.right >= screen.right &&
           frame.bottom >= screen.bottom;
}

}  // namespace zelo::win32
