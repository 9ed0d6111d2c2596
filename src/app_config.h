#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/assets.h"

namespace zelo {

// Raw RGBA pixels, rows from top to bottom.
struct IconImage {
    int width;
    int height;
    std::span<const uint8_t> rgba;
};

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

struct SemanticVersion {
    int major, minor, patch;
    std::string_view text;
};

// The host's fixed configuration, compiled into the program.
struct AppConfig {
    std::string_view product_name;
    SemanticVersion version;
    std::string_view identifier;
    std::vector<WindowOptions> windows;
    IconImage window_icon;
    IconImage tray_icon;
    AssetTable assets;
};

const AppConfig& app_config();

}  // namespace zelo
