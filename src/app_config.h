#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "host/base/icon_image.h"
#include "host/bridge/assets.h"
#include "host/window/window_options.h"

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
    std::span<const IconImage> tray_icons;            // smallest first
    std::string_view tray_icon_name;                  // the icon's name in the hicolor theme when installed
    std::span<const IconImage> tray_attention_icons;  // the same sizes, while a reminder waits
    AssetTable assets;
};

const AppConfig& app_config();

}  // namespace zelo
