/*
 * Passes a yes on at once and delays a no by a timer. Each accepted change raises `round_`, so a
 * timer left from an earlier no finds another number and reports nothing.
 */
#include "host/window/settled_flag.h"

#include "host/base/loop_thread.h"

namespace zelo {

void SettledFlag::set(bool on) {
    assert_loop_thread();
    if (on == latest_) return;  // a no that is already settling keeps its start
    latest_ = on;
    const unsigned round = ++round_;
    // When no yes was passed on there is nothing to settle, and report() drops the repeat.
    if (on || !reported_) return report(on);
    timer_.after(settle_, [this, round] {
        if (round == round_) report(false);
    });
}

void SettledFlag::clear_now() {
    assert_loop_thread();
    latest_ = false;
    ++round_;
    report(false);
}

void SettledFlag::report(bool on) {
    if (on == reported_) return;
    reported_ = on;
    on_change_(on);
}

}  // namespace zelo
