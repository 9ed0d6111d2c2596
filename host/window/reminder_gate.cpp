#include "host/window/reminder_gate.h"

namespace zelo {

void ReminderGate::set_sign(BusySign sign, bool present) {
    const unsigned bit = 1u << static_cast<unsigned>(sign);
    signs_ = present ? (signs_ | bit) : (signs_ & ~bit);
    if (waiting_ && !busy()) {
        set_waiting(false);
        effects_.show_reminder();
    }
}

void ReminderGate::reminder_due(bool may_wait) {
    if (may_wait && busy()) return set_waiting(true);
    set_waiting(false);
    effects_.show_reminder();
}

void ReminderGate::show_requested() {
    set_waiting(false);
    effects_.show_window();
}

void ReminderGate::set_waiting(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    effects_.waiting_changed(waiting);
}

bool may_wait(const std::optional<Json>& stored) { return !(stored && stored->is_boolean() && !stored->get<bool>()); }

}  // namespace zelo
