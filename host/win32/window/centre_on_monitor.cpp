/*
 * Sizes and centres a window by the DPI of the target monitor, not of the one it is on, with all
 * the lookups that can fail done before the window is touched.
 */
#include "host/win32/window/centre_on_monitor.h"

#include <shellscalingapi.h>

#include "host/win32/window/rect_of.h"

namespace zelo::win32 {

Size physical_size(Size logical, UINT dpi) {
    const int scale = static_cast<int>(dpi);
    // MulDiv rounds to the nearest pixel: 801 at 120 DPI is 1001.25, so 1001.
    return {MulDiv(logical.width, scale, USER_DEFAULT_SCREEN_DPI),
            MulDiv(logical.height, scale, USER_DEFAULT_SCREEN_DPI)};
}

bool centre_on_monitor(HWND window, HMONITOR monitor, Size logical) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return false;
    UINT dpi = USER_DEFAULT_SCREEN_DPI, unused = USER_DEFAULT_SCREEN_DPI;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi, &unused))) return false;
    const Size size = physical_size(logical, dpi);
    // Centres on the whole monitor, taskbar area included.
    const Point at = centred_position(rect_of(info.rcMonitor), size.width, size.height);
    return SetWindowPos(window, nullptr, at.x, at.y, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zelo::win32
