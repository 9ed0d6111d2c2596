#pragma once
#include <windows.h>
// windows.h first: the shell's header needs its types.
#include <shellapi.h>

#include <optional>

#include "host/window/reminder_gate.h"

namespace zelo::win32 {

// What the shell's notification state (SHQueryUserNotificationState) says of the person, as the
// program's signs that they are busy: a full-screen program in front (a game, a video, a
// Direct3D or Store app), presentation mode, quiet hours, or nobody there (locked, a screen saver,
// another user's session on the screen). The shell also says "busy" and "app" for the Start menu
// and for some overlays over an empty desktop, so those count as full screen only while
// `foreground_covers_its_monitor`.
std::optional<BusySign> busy_sign_of(QUERY_USER_NOTIFICATION_STATE state, bool foreground_covers_its_monitor);

// The shell's notification state now; none when the shell cannot tell.
std::optional<QUERY_USER_NOTIFICATION_STATE> notification_state();

}  // namespace zelo::win32
