#pragma once
#include "generated/shared_constants.h"
#include "host/base/event_loop.h"
#include "host/window/input_idle.h"
#include "host/window/native_window.h"

namespace zelo {

// The countdown's way of bringing the main window forward. Someone who is typing in another
// window when the countdown runs out would lose their next keys to the reminder, and answer it
// before they have read it. So while keys (or the pointer) were used within the last
// `kTypingPause`, the window comes forward on top without the focus, and takes the focus once the
// input has rested that long and the page's quiet moment is over: a key the page gets earlier
// would be swallowed, as neither an answer nor a letter in the other window. When the desktop
// does not tell its idle time, this is show_main_window(). The tray and a second start call
// show_main_window() directly.
class ReminderShow {
public:
    static constexpr milliseconds kTypingPause{1000};
    // The page's quiet moment after the window came up (wake-guard.js), and a margin for the page
    // to hear of it a little after the host.
    static constexpr milliseconds kPageQuiet = shared::kPageQuiet;
    static constexpr milliseconds kPageQuietMargin{100};

    ReminderShow(EventLoop& loop, LoopTimer& timer, WindowDirectory& windows, InputIdleTime& idle)
        : loop_(loop), timer_(timer), windows_(windows), idle_(idle) {}

    // Any thread.
    void show();

private:
    // Loop thread. `round` tells a later show() from this one, which it replaces; `waiting` says
    // that the window has come forward without the focus.
    void ask_idle_time(unsigned round, bool waiting);
    void on_idle_time(unsigned round, bool waiting, std::optional<milliseconds> idle);

    EventLoop& loop_;
    LoopTimer& timer_;
    WindowDirectory& windows_;
    InputIdleTime& idle_;
    unsigned round_ = 0;  // loop thread
};

}  // namespace zelo
