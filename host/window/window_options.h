#pragma once
#include <string_view>

namespace zelo {

// How a window is made: its page, its title, its first size and state. Every window is centred
// on its monitor, and nothing dropped on it is opened.
struct WindowOptions {
    std::string_view label;
    std::string_view page;
    std::string_view title;
    int width;
    int height;
    bool resizable, closable;
    bool focused;  // takes the keyboard focus when it comes on screen
    bool visible;  // comes on screen once made
    bool decorations;
    bool always_on_top;
    bool skip_taskbar;
};

}  // namespace zelo
