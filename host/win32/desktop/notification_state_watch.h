#pragma once
#include <functional>
#include <optional>

#include "host/win32/desktop/notification_state.h"
#include "host/window/input_idle.h"
#include "host/window/reminder_gate.h"
#include "host/window/settled_flag.h"

namespace zelo::win32 {

// Follows the shell's notification state and tells each change of the busy sign it shows. The
// shell sends no notice of a change, so the state is read on the loop's timer, from the moment
// this is made and then every `kPollInterval`; a read costs a few calls into the shell. As on
// other desktops, the end of full screen is told only once it has lasted `kSettleTime`: a switch
// away and back ends it only for a moment. That is longer than a poll, so a single read without
// full screen between two with it is never told. A newly shown sign is told before the one it replaces
// ends, so that no moment without any sign lets a waiting reminder through. Loop thread only.
class NotificationStateWatch {
public:
    static constexpr milliseconds kPollInterval{1000};
    static constexpr milliseconds kSettleTime{1500};
    using Read = std::function<std::optional<QUERY_USER_NOTIFICATION_STATE>()>;

    // `timer` must outlive this object; the first state is read at once.
    NotificationStateWatch(LoopTimer& timer, std::function<void(BusySign, bool present)> on_change,
                           Read read = notification_state);
    NotificationStateWatch(const NotificationStateWatch&) = delete;
    NotificationStateWatch& operator=(const NotificationStateWatch&) = delete;

private:
    void poll();

    LoopTimer& timer_;
    std::function<void(BusySign, bool)> on_change_;
    Read read_;
    SettledFlag full_screen_;
    std::optional<BusySign> other_sign_;  // the sign other than full screen last told present
};

}  // namespace zelo::win32
