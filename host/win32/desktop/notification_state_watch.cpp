/*
 * Turns polled shell states and session notices into begin and end calls of `on_change_`. look()
 * starts a chain in which each poll() books the next on the timer, until `needed_` says no and
 * forget() ends it. Both sources of the away sign meet in set_away(), which tells only changes of
 * the two combined.
 */
#include "host/win32/desktop/notification_state_watch.h"

#include <utility>

namespace zelo::win32 {

NotificationStateWatch::NotificationStateWatch(LoopTimer& timer, std::function<void(BusySign, bool)> on_change,
                                               std::function<bool()> needed, Read read,
                                               std::function<bool()> foreground_covers)
    : timer_(timer),
      on_change_(std::move(on_change)),
      needed_(std::move(needed)),
      read_(std::move(read)),
      foreground_covers_(std::move(foreground_covers)),
      full_screen_(timer, kSettleTime, [this](bool on) { on_change_(BusySign::FullScreenWindow, on); }) {}

void NotificationStateWatch::look() {
    // A running chain goes on alone; a second would double the reads.
    if (std::exchange(reading_, true)) return;
    poll();
}

// A return clears the last read's answer too, so away ends without waiting for the next poll.
void NotificationStateWatch::session_changed(bool away) { set_away(away && read_away_, away); }

void NotificationStateWatch::set_away(bool read_away, bool session_away) {
    read_away_ = read_away;
    session_away_ = session_away;
    const bool away = read_away_ || session_away_;
    // With both flags set, clearing one leaves the session away and tells nothing.
    if (away == told_away_) return;
    told_away_ = away;
    on_change_(BusySign::SessionAway, away);
}

void NotificationStateWatch::poll() {
    const auto state = read_();
    const std::optional<BusySign> sign = state ? busy_sign_of(*state, foreground_covers_()) : std::nullopt;
    const bool full_screen = sign == BusySign::FullScreenWindow;
    const bool away = sign == BusySign::SessionAway;
    // What begins is told before what ends.
    if (full_screen) full_screen_.set(true);
    if (away) set_away(true, session_away_);
    // Full screen and away have their own paths, so this holds only the remaining signs.
    const std::optional<BusySign> other = full_screen || away ? std::nullopt : sign;
    if (other != other_sign_) {
        const std::optional<BusySign> ended = std::exchange(other_sign_, other);
        if (other) on_change_(*other, true);
        if (ended) on_change_(*ended, false);
    }
    if (!away) set_away(false, session_away_);
    if (!full_screen) full_screen_.set(false);
    // Whether the signs are still needed is asked only before the next read: the one asked for by
    // look() comes before the caller has had a chance to act on it.
    timer_.after(kPollInterval, [this] { needed_() ? poll() : forget(); });
}

void NotificationStateWatch::forget() {
    reading_ = false;
    full_screen_.clear_now();
    if (const auto ended = std::exchange(other_sign_, std::nullopt)) on_change_(*ended, false);
    // A session still away by its notices stays so.
    set_away(false, session_away_);
}

}  // namespace zelo::win32
