/*
 * Keeps the program's fixed settings in one constant, built at the first call of app_config() and
 * shared by reference from then on.
 */
#include "src/app_config.h"

#include "src/app_icons.h"

namespace zelo {

const AppConfig& app_config() {
    // main() takes windows.front() as the main window, so the list must keep at least one entry,
    // with the main window first.
    static const AppConfig config{
        .product_name = "Zelo Vay",
        .version = {1, 0, 0, "1.0.0"},
        .identifier = "Zelo-Vay",
        .windows = {WindowOptions{
            .label = "main",
            .page = "index.html",
            .title = "Zelo Vay",
            .width = 600,
            .height = 240,
            .resizable = true,
            .closable = true,
            .focused = true,
            .visible = true,
            .decorations = false,
            .always_on_top = false,
            .skip_taskbar = true,
        }},
        .window_icon = {32, 32, {kWindowIconRgba, sizeof kWindowIconRgba}},
        .tray_icons = {kTrayIcons, kTrayIconCount},
        .tray_icon_name = "zelo-vay",
        .tray_attention_icons = {kTrayAttentionIcons, kTrayIconCount},
        .assets = embedded_assets(),
    };
    return config;
}

}  // namespace zelo
