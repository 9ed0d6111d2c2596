/*
 * Builds a bridge command that reads the stored choice at once, posts the reminder to the loop and
 * answers success without waiting for it to run.
 */
#include "host/window/show_window_command.h"

#include <utility>

#include "host/window/reminder_gate.h"

namespace zelo {

Bridge::Command show_window_command(EventLoop& loop, std::function<std::optional<Json>()> wait_while_busy,
                                    std::function<void(bool may_wait)> reminder_due) {
    // The loop is captured by reference and must outlive the command.
    return [&loop, wait_while_busy = std::move(wait_while_busy),
            reminder_due = std::move(reminder_due)](const Json&, const Respond& respond) {
        const bool allowed = may_wait(wait_while_busy());
        // False once the loop has ended: the reminder is dropped.
        loop.post([reminder_due, allowed] { reminder_due(allowed); });
        respond(Answer::success());
    };
}

}  // namespace zelo
