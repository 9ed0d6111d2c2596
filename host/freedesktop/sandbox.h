#pragma once

namespace zelo {

// Whether the program runs inside a Flatpak or Snap sandbox. Only there does the desktop's
// Background portal set up its start at login (outside one the program writes its own entry),
// and only there are the desktop's own settings out of reach, so that only its portals answer.
bool runs_in_sandbox();

}  // namespace zelo
