#pragma once
#include <string>
#include <string_view>

namespace zelo {

// The attribute that makes an element a handle for moving the frameless window.
inline constexpr std::string_view kDragRegionAttribute = "data-zelo-drag-region";
// The name of the page-to-host message channel.
inline constexpr std::string_view kMessageChannel = "zelo";
// The channel on which the page says, once, that its shell has been laid out: the window is
// mapped then, so that nobody sees it empty.
inline constexpr std::string_view kPageShownChannel = "zeloPageShown";

// The page half of the bridge, installed before the page's own scripts: the call function with
// its one-shot reply functions, the event dispatcher, the window label, the drag handling, and
// since when the window shows the page (`windowOnScreen(bool)`, which the host calls, and
// `onScreenSince()`).
std::string page_bridge_script(std::string_view window_label);

}  // namespace zelo
