#pragma once
#include <gdk/gdk.h>

#include <functional>

#include "host/base/loop_timer.h"
#include "host/window/settled_flag.h"

namespace zelo::gtk {

// Follows whether the desktop's active window (the root window's _NET_ACTIVE_WINDOW) is full
// screen (_NET_WM_STATE_FULLSCREEN) and on screen, through property changes of the root window
// and of the active window, and the active window's unmapping and destruction: a window manager
// may leave a closed window named active. The program's own windows never count; their being
// active is told apart. Without an X11 display it reports nothing.
class FullScreenWatch {
public:
    // How long full screen must have ended before that is told: a switch away and back, or
    // leaving and re-entering full screen, ends it only for a moment. A closed window is told at once.
    static constexpr milliseconds kSettleTime{1000};

    // Both are told each change, on the loop thread.
    FullScreenWatch(LoopTimer& timer, std::function<void(bool full_screen)> on_change,
                    std::function<void(bool own_window_active)> on_own_window_active);
    ~FullScreenWatch();
    FullScreenWatch(const FullScreenWatch&) = delete;
    FullScreenWatch& operator=(const FullScreenWatch&) = delete;

private:
    static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void follow_active_window();
    void stop_following();
    void check_state();
    bool followed_is_full_screen();

    // X11 ids (Window, Atom); Xlib's header stays out of this one, its macros clash with names here.
    using XId = unsigned long;

    SettledFlag full_screen_;
    std::function<void(bool)> on_own_window_active_;
    GdkDisplay* display_ = nullptr;
    XId root_ = 0;
    XId active_atom_ = 0, state_atom_ = 0, full_screen_atom_ = 0;
    XId followed_ = 0;  // a window of another program whose changes we receive
    bool own_window_active_ = false;
};

}  // namespace zelo::gtk
