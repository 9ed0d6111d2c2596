#pragma once
#include <functional>
#include <optional>

#include "host/base/json.h"
#include "host/window/input_idle.h"

namespace zelo {

// The desktop's signs that the person must not be interrupted now. SessionAway: the session is
// locked, behind its screen saver or switched to another user, so nobody sees the screen.
enum class BusySign { FullScreenWindow, DoNotDisturb, NotificationsInhibited, SessionAway };

// Decides when a reminder comes forward. One that falls due while the desktop shows a busy sign
// (and the person lets reminders wait) is held, and the tray says so; it comes forward once,
// as soon as no sign holds any more. A request from the person always shows the window at once.
//
// While the session is away every reminder waits, whatever the person's choice: nobody would see
// it, and it comes once they are back.
//
// A reminder the countdown brought forward is not yet seen: should a full-screen window cover it
// (or the session go away) before it has been the active window for `kQuietTime`, it goes back
// to waiting. Becoming the active window ends a waiting too: the person has come to it.
//
// The signs matter only while a reminder is due, waiting or not yet seen: a desktop that must be
// asked for them (rather than telling each change) is asked when a reminder falls due and for as
// long as needs_signs() holds. Loop thread only.
class ReminderGate {
public:
    static constexpr milliseconds kQuietTime{1000};

    struct Effects {
        std::function<void()> show_reminder;  // the countdown's way: it may leave the focus where it is
        std::function<void()> show_window;    // the person's own request: at once, with the focus
        std::function<void(bool waiting)> waiting_changed;
        std::function<bool()> window_visible;  // hidden (answered), a reminder cannot be covered
        // Look at the desktop's signs now, telling each change by set_sign(), and go on looking
        // for as long as needs_signs() holds.
        std::function<void()> look_at_signs;
    };

    ReminderGate(Effects effects, LoopTimer& timer) : timer_(timer), effects_(std::move(effects)) {}

    void set_sign(BusySign sign, bool present);
    // The countdown ran out; `may_wait` is the person's choice to let reminders wait.
    void reminder_due(bool may_wait);
    // A tray click, "Show Window" or a second start.
    void show_requested();
    // The program's window became, or stopped being, the desktop's active window.
    void window_active(bool active);

    bool waiting() const { return waiting_; }
    bool busy() const { return signs_ != 0; }
    // Whether a change of a sign could change anything now: a reminder waits, or is out on
    // screen and not yet seen.
    bool needs_signs() const;

private:
    void show_reminder();
    void set_waiting(bool waiting);
    // Whether a reminder due now waits, with the person's choice to let reminders wait.
    bool holds(bool may_wait) const;
    void start_quiet_time();

    LoopTimer& timer_;
    Effects effects_;
    unsigned signs_ = 0;  // one bit per BusySign
    bool waiting_ = false;
    bool waiting_may_wait_ = true;  // the choice the waiting reminder fell due with
    bool unseen_ = false;           // a reminder is out, not yet active for the quiet time
    bool active_ = false;           // the program's window is the active one
    unsigned active_round_ = 0;     // the quiet time that ends with this round still current counts
};

// The stored choice to let reminders wait: on unless stored as the boolean false.
bool may_wait(const std::optional<Json>& stored);

}  // namespace zelo
