#pragma once
#include <optional>
#include <vector>

#include "host/window/placement.h"

namespace zelo {

// What the desktop tells about where the person is working, in physical pixels.
struct PersonsDesktop {
    std::vector<Rect> monitors;         // each monitor's full rectangle
    std::optional<Rect> active_window;  // the active window, when it is another program's
    std::optional<Point> pointer;
};

// Where the window goes as it comes forward, `window` being where it is now (or was when last
// on screen). The monitor the person is using is the one that holds the largest part of the
// active window, else the one under the pointer, else the one nearest to `window` (holding the
// largest part of it, or the least distance from its middle). A window the person moved stays
// while its middle lies on that monitor; any other is centred on it (centred_position). None
// without monitors.
std::optional<Point> position_coming_forward(const PersonsDesktop& desktop, Rect window, bool moved_by_person);

}  // namespace zelo
