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

// What the page half of the bridge needs from the web engine that runs it.
struct PageEngine {
    // Script text of a function `(channel, text) => void` that posts `text` to the host on the
    // named message channel.
    std::string_view post_message;
    // The origin the program's pages are served from, without a trailing "/". The bridge is
    // installed only in a page of this origin.
    std::string_view origin;
};

// The page half of the bridge, installed before the page's own scripts: the call function with
// its one-shot reply functions, the event dispatcher, the window label, the drag handling, and
// since when the window shows the page (`windowOnScreen(bool)`, which the host calls, and
// `onScreenSince()`), with `watchOnScreen(watcher)` to hear each time the host says so.
std::string page_bridge_script(std::string_view window_label, const PageEngine& engine);

// Tells the page whether its window shows it on screen from now on (`windowOnScreen`).
std::string window_on_screen_script(bool on_screen);

}  // namespace zelo
