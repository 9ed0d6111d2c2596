#pragma once
#include <functional>
#include <optional>

#include "host/win32/desktop/foreground_cover.h"
#include "host/win32/desktop/notification_state.h"
#include "host/window/input_idle.h"
#include "host/window/reminder_gate.h"
#include "host/window/settled_flag.h"

namespace zelo::win32 {

// Follows the shell's notification state while it matters, and tells each change of the busy
// sign it shows. The shell sends no notice of a change, so the state is read on the loop's
// timer: when look() is called (a reminder falls due), then every `kPollInterval` for as long as
// `needed` holds when the next read is due; a read costs a few calls into the shell. When reading
// stops, every sign told is told gone, as nothing follows it any more. As on other desktops, the
// end of full screen is told only once it has lasted `kSettleTime`: a switch away and back ends
// it only for a moment. That is longer than a poll, so a single read without full screen between
// two with it is never told. A newly shown sign is told before the one it replaces ends, so that
// no moment without any sign lets a waiting reminder through.
//
// The session's own notices (session_changed) say when it is locked or switched away, and back:
// the session is away while they or the last read say so, and their news of its return ends what
// an earlier read said. Loop thread only.
class NotificationStateWatch {
public:
    static constexpr milliseconds kPollInterval{1000};
    static constexpr milliseconds kSettleTime{1500};
    using Read = std::function<std::optional<QUERY_USER_NOTIFICATION_STATE>()>;

    // `timer` must outlive this object. Nothing is read before the first look().
    NotificationStateWatch(LoopTimer& timer, std::function<void(BusySign, bool present)> on_change,
                           std::function<bool()> needed, Read read = notification_state,
                           std::function<bool()> foreground_covers = foreground_covers_its_monitor);
    NotificationStateWatch(const NotificationStateWatch&) = delete;
    NotificationStateWatch& operator=(const NotificationStateWatch&) = delete;

    // Reads the state now, unless reading goes on already.
    void look();
    // The session was locked or switched away (`away`), or is back.
    void session_changed(bool away);

private:
    void poll();
    void forget();
    void set_away(bool read_away, bool session_away);

    LoopTimer& timer_;
    std::function<void(BusySign, bool)> on_change_;
    std::function<bool()> needed_;
    Read read_;
    std::function<bool()> foreground_covers_;
    SettledFlag full_screen_;
    std::optional<BusySign> other_sign_;  // the sign other than full screen and away last told present
    bool read_away_ = false;              // the last read said nobody is there
    bool session_away_ = false;           // the session's notices say so
    bool told_away_ = false;
    bool reading_ = false;  // a next read is due
};

}  // namespace zelo::win32
