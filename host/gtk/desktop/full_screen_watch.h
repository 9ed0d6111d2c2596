#pragma once
#include <gdk/gdk.h>

#include <functional>

namespace zelo::gtk {

// Follows whether the desktop's active window (the root window's _NET_ACTIVE_WINDOW) is full
// screen (_NET_WM_STATE_FULLSCREEN), through property changes of the root window and of the
// active window. The program's own windows never count. Without an X11 display it reports
// nothing.
class FullScreenWatch {
public:
    // `on_change` is told each change, on the loop thread.
    explicit FullScreenWatch(std::function<void(bool full_screen)> on_change);
    ~FullScreenWatch();
    FullScreenWatch(const FullScreenWatch&) = delete;
    FullScreenWatch& operator=(const FullScreenWatch&) = delete;

private:
    static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void follow_active_window();
    void stop_following();
    void check_state();

    // X11 ids (Window, Atom); Xlib's header stays out of this one, its macros clash with names here.
    using XId = unsigned long;

    std::function<void(bool)> on_change_;
    GdkDisplay* display_ = nullptr;
    XId root_ = 0;
    XId active_atom_ = 0, state_atom_ = 0, full_screen_atom_ = 0;
    XId followed_ = 0;  // a window of another program whose property changes we receive
    bool full_screen_ = false;
};

}  // namespace zelo::gtk
