/*
 * Takes one snapshot of the desktop for position_coming_forward(): the monitors, another program's
 * active window and the pointer. What cannot be read stays empty, and the placement logic then
 * falls back to its next source.
 */
#include "host/win32/window/persons_desktop.h"

#include "host/win32/window/rect_of.h"

namespace zelo::win32 {
namespace {

std::optional<Rect> other_programs_active_window() {
    HWND active = GetForegroundWindow();
    if (!active || !IsWindowVisible(active) || IsIconic(active)) return std::nullopt;
    DWORD process = 0;
    GetWindowThreadProcessId(active, &process);
    // Our own window says nothing about where the person works, so it counts as none.
    if (process == GetCurrentProcessId()) return std::nullopt;
    RECT r;
    if (!GetWindowRect(active, &r)) return std::nullopt;
    return rect_of(r);
}

}  // namespace

PersonsDesktop read_persons_desktop() {
    PersonsDesktop desktop;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT area, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<Rect>*>(found)->push_back(rect_of(*area));
            // TRUE keeps the enumeration going to the next monitor.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&desktop.monitors));
    desktop.active_window = other_programs_active_window();
    POINT pointer;
    if (GetCursorPos(&pointer)) desktop.pointer = Point{pointer.x, pointer.y};
    return desktop;
}

}  // namespace zelo::win32
