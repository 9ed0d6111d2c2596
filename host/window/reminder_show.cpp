#include "host/window/reminder_show.h"

#include <algorithm>

#include "host/base/fatal.h"
#include "host/base/loop_thread.h"
#include "host/window/show_window.h"

namespace zelo {
namespace {

// The shortest wait between two looks at the idle time, so that rounding never makes a busy loop.
constexpr milliseconds kShortestWait{20};
// How often a window that came forward but does not show its page yet is looked at.
constexpr milliseconds kFirstDrawPoll{100};

// How much longer the page takes no key as an answer; a page not on screen yet has all of it ahead.
milliseconds page_quiet_left(NativeWindow& window) {
    const auto shown = window.shown_for();
    if (!shown) return kFirstDrawPoll;
    return ReminderShow::kPageQuiet + ReminderShow::kPageQuietMargin - *shown;
}

}  // namespace

void ReminderShow::show() {
    if (!loop_.run_or_post([this] { ask_idle_time(++round_, false); }))
        fatal("Cannot show window.", "the event loop has ended");
}

void ReminderShow::ask_idle_time(unsigned round, bool waiting) {
    assert_loop_thread();
    if (round != round_) return;
    idle_.query([this, round, waiting](std::optional<milliseconds> idle) { on_idle_time(round, waiting, idle); });
}

void ReminderShow::on_idle_time(unsigned round, bool waiting, std::optional<milliseconds> idle) {
    assert_loop_thread();
    if (round != round_) return;
    const bool typing = idle && *idle < kTypingPause;
    NativeWindow& window = windows_.main_window();
    const milliseconds rest_left = typing ? kTypingPause - *idle : milliseconds{0};
    milliseconds wait = rest_left;
    if (!waiting) {
        if (!typing) return show_main_window(loop_, windows_);
        // Keys come here already, or the window stays minimized as it would otherwise.
        if (window.is_focused() || (window.is_visible() && window.is_minimized())) return;
        window.show_without_focus();
    } else {
        // Hidden, minimized or given the focus (a click, the tray) in the meantime: nothing to do.
        if (!window.is_visible() || window.is_minimized() || window.is_focused()) return;
        wait = std::max(rest_left, page_quiet_left(window));
        if (wait <= milliseconds{0}) return window.focus();
    }
    timer_.after(std::max(wait, kShortestWait), [this, round] { ask_idle_time(round, true); });
}

}  // namespace zelo
