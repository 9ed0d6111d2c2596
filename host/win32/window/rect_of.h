#pragma once
#include <windows.h>

#include "host/window/placement.h"

namespace zelo::win32 {

// A Win32 rectangle (edges) as the placement logic's rectangle (corner and size).
inline Rect rect_of(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace zelo::win32
