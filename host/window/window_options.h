#pragma once
#include <optional>
#include <string_view>

namespace zelo {

// How a window is made: its page, its title and its first size, place and state.
struct WindowOptions {
    std::string_view label;
    std::string_view page;
    std::string_view title;
    int width;
    int height;
    std::optional<int> x, y;
    bool resizable, maximizable, minimizable, closable;
    bool fullscreen;
    bool focused;
    bool transparent;
    bool maximized;
    bool visible;
    bool decorations;
    bool always_on_top;
    bool content_protected;
    bool skip_taskbar;
    bool center;
    bool file_drop;
};

}  // namespace zelo
