#pragma once
#include "host/base/event_loop.h"
#include "host/window/native_window.h"

namespace zelo {

// Shows the main window if it is hidden (a minimized one stays minimized), then makes it the
// active window unless it is minimized or already active. On the loop thread both steps run at
// once; from any other thread they are posted to the loop in that order.
void show_main_window(EventLoop& loop, WindowDirectory& windows);

}  // namespace zelo
