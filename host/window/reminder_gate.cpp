/*
 * Turns sign changes, due reminders and window activity into effects through two states: waiting_
 * (held back) and unseen_ (out, but not yet active long enough). reminder_due() holds or shows,
 * set_sign() moves a reminder between the states, and window_active() ends a wait and starts the
 * timer that clears unseen_.
 */
#include "host/window/reminder_gate.h"

#include <utility>

#include "host/base/loop_thread.h"

namespace zelo {

void ReminderGate::set_sign(BusySign sign, bool present) {
    assert_loop_thread();
    const unsigned bit = 1u << static_cast<unsigned>(sign);
    signs_ = present ? (signs_ | bit) : (signs_ & ~bit);
    const bool hides_the_screen = sign == BusySign::FullScreenWindow || sign == BusySign::SessionAway;
    // The exchange runs before the visibility test, so the reminder of a hidden window is
    // forgotten rather than held.
    if (present && hides_the_screen && std::exchange(unseen_, false) && effects_.window_visible()) {
        waiting_may_wait_ = true;  // only a reminder that may wait is out unseen
        return set_waiting(true);  // covered before the person saw it
    }
    // With DoNotDisturb and SessionAway both set, clearing SessionAway releases a reminder that
    // may not wait; one that may wait stays held.
    if (waiting_ && !holds(waiting_may_wait_)) {
        set_waiting(false);
        show_reminder();
    }
}

void ReminderGate::reminder_due(bool may_wait) {
    assert_loop_thread();
    if (may_wait && effects_.look_at_signs) effects_.look_at_signs();
    if (holds(may_wait)) {
        waiting_may_wait_ = may_wait;
        return set_waiting(true);
    }
    set_waiting(false);
    if (!may_wait) {
        // Left unmarked, a reminder that may not wait is not put back to waiting when something
        // covers it.
        unseen_ = false;
        return effects_.show_reminder();
    }
    show_reminder();
}

void ReminderGate::show_requested() {
    assert_loop_thread();
    set_waiting(false);
    unseen_ = false;
    effects_.show_window();
}

void ReminderGate::window_active(bool active) {
    assert_loop_thread();
    active_ = active;
    // Outdates a running timer: active at 0 ms, inactive at 600 and active again at 700, unseen_
    // clears at about 1700, not 1000.
    ++active_round_;
    if (!active) return;
    if (waiting_) {
        set_waiting(false);
        unseen_ = true;
    }
    if (unseen_) start_quiet_time();
}

bool ReminderGate::holds(bool may_wait) const {
    const bool away = (signs_ & (1u << static_cast<unsigned>(BusySign::SessionAway))) != 0;
    return away || (may_wait && busy());
}

bool ReminderGate::needs_signs() const { return waiting_ || (unseen_ && effects_.window_visible()); }

void ReminderGate::show_reminder() {
    unseen_ = true;
    ++active_round_;
    if (active_) start_quiet_time();
    effects_.show_reminder();
}

void ReminderGate::start_quiet_time() {
    timer_.after(kQuietTime, [this, round = active_round_] {
        if (round == active_round_ && active_) unseen_ = false;
    });
}

void ReminderGate::set_waiting(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    effects_.waiting_changed(waiting);
}

bool may_wait(const std::optional<Json>& stored) { return !(stored && stored->is_boolean() && !stored->get<bool>()); }

}  // namespace zelo
