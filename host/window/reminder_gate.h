#pragma once
#include <functional>
#include <optional>

#include "host/base/json.h"

namespace zelo {

// The desktop's signs that the person must not be interrupted now.
enum class BusySign { FullScreenWindow, DoNotDisturb, NotificationsInhibited };

// Decides when a reminder comes forward. One that falls due while the desktop shows a busy sign
// (and the person lets reminders wait) is held, and the tray says so; it comes forward once,
// as soon as no sign holds any more. A request from the person always shows the window at once.
// Loop thread only.
class ReminderGate {
public:
    struct Effects {
        std::function<void()> show_reminder;  // the countdown's way: it may leave the focus where it is
        std::function<void()> show_window;    // the person's own request: at once, with the focus
        std::function<void(bool waiting)> waiting_changed;
    };

    explicit ReminderGate(Effects effects) : effects_(std::move(effects)) {}

    void set_sign(BusySign sign, bool present);
    // The countdown ran out; `may_wait` is the person's choice to let reminders wait.
    void reminder_due(bool may_wait);
    // A tray click, "Show Window" or a second start.
    void show_requested();

    bool waiting() const { return waiting_; }
    bool busy() const { return signs_ != 0; }

private:
    void set_waiting(bool waiting);

    Effects effects_;
    unsigned signs_ = 0;  // one bit per BusySign
    bool waiting_ = false;
};

// The stored choice to let reminders wait: on unless stored as the boolean false.
bool may_wait(const std::optional<Json>& stored);

}  // namespace zelo
