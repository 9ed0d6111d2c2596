#include "host/window/reminder_show.h"

#include <algorithm>

#include "host/base/fatal.h"
#include "host/window/show_window.h"

namespace zelo {
namespace {

// The shortest wait between two looks at the idle time, so that rounding never makes a busy loop.
constexpr milliseconds kShortestWait{20};

}  // namespace

void ReminderShow::show() {
    if (!loop_.run_or_post([this] { ask_idle_time(++round_, false); }))
        fatal("Cannot show window.", "the event loop has ended");
}

void ReminderShow::ask_idle_time(unsigned round, bool waiting) {
    if (round != round_) return;
    idle_.query([this, round, waiting](std::optional<milliseconds> idle) { on_idle_time(round, waiting, idle); });
}

void ReminderShow::on_idle_time(unsigned round, bool waiting, std::optional<milliseconds> idle) {
    if (round != round_) return;
    const bool typing = idle && *idle < kTypingPause;
    NativeWindow& window = windows_.main_window();
    if (!waiting) {
        if (!typing) return show_main_window(loop_, windows_);
        // Keys come here already, or the window stays minimized as it would otherwise.
        if (window.is_focused() || (window.is_visible() && window.is_minimized())) return;
        window.show_without_focus();
    } else {
        // Hidden, minimized or given the focus (a click, the tray) in the meantime: nothing to do.
        if (!window.is_visible() || window.is_minimized() || window.is_focused()) return;
        if (!typing) return window.focus();
    }
    timer_.after(std::max(kTypingPause - *idle, kShortestWait), [this, round] { ask_idle_time(round, true); });
}

}  // namespace zelo
