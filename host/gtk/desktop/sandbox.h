#pragma once

namespace zelo::gtk {

// Whether the program runs inside a Flatpak or Snap sandbox, where the desktop's own settings
// are out of reach and only its portals answer.
bool running_in_sandbox();

}  // namespace zelo::gtk
