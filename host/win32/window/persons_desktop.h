#pragma once
#include <windows.h>

#include "host/window/coming_forward.h"

namespace zelo::win32 {

// Reads where the person is working, in physical pixels: every monitor, the active (foreground)
// window unless it belongs to this program or is minimized, and the pointer.
PersonsDesktop read_persons_desktop();

}  // namespace zelo::win32
