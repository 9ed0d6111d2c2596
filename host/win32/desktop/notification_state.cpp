#include "host/win32/desktop/notification_state.h"

namespace zelo::win32 {

std::optional<BusySign> busy_sign_of(QUERY_USER_NOTIFICATION_STATE state, bool foreground_covers_its_monitor) {
    switch (state) {
        case QUNS_BUSY:
        case QUNS_APP:
            if (!foreground_covers_its_monitor) return std::nullopt;
            return BusySign::FullScreenWindow;
        case QUNS_RUNNING_D3D_FULL_SCREEN: return BusySign::FullScreenWindow;
        // Presentation mode holds the system's notifications back for the length of a talk.
        case QUNS_PRESENTATION_MODE: return BusySign::NotificationsInhibited;
        case QUNS_QUIET_TIME: return BusySign::DoNotDisturb;
        case QUNS_NOT_PRESENT: return BusySign::SessionAway;
        case QUNS_ACCEPTS_NOTIFICATIONS: return std::nullopt;
    }
    return std::nullopt;  // a state newer than this program
}

std::optional<QUERY_USER_NOTIFICATION_STATE> notification_state() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) return std::nullopt;
    return state;
}

}  // namespace zelo::win32
