#pragma once
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/icon_pixels.h"
#include "host/window_options.h"

namespace zelo {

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
    IconImage tray_attention_icon;  // while a reminder waits
    AssetTable assets;
};

const AppConfig& app_config();

}  // namespace zelo
