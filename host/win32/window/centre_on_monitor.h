#pragma once
#include <windows.h>

#include "host/window/page_window.h"
#include "host/window/placement.h"

namespace zelo::win32 {

// `logical` pixels at `dpi` as physical pixels.
Size physical_size(Size logical, UINT dpi);

// Puts `window` in the middle of `monitor` at `logical` size times that monitor's DPI. False
// when that cannot be done: the monitor is gone (its handle goes stale at a display change) or
// the system refused the move; the window is then where it was.
bool centre_on_monitor(HWND window, HMONITOR monitor, Size logical);

}  // namespace zelo::win32
