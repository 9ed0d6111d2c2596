#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zelo {

// Raw RGBA pixels, rows from top to bottom.
struct IconImage {
    int width;
    int height;
    std::span<const uint8_t> rgba;
};

// The notification-area icon: its pixels in a few sizes, smallest first, and its name in the icon
// theme, which trays prefer where the icon is installed.
struct TrayPicture {
    std::span<const IconImage> sizes;
    std::string_view theme_name;
    std::span<const IconImage> attention_sizes;  // the same sizes, shown while a reminder waits
};

// RGBA pixels to ARGB32 in network byte order (A, R, G, B per pixel), the pixmap format of
// StatusNotifierItem icons. A trailing partial pixel is dropped.
std::vector<uint8_t> argb32_network_order(std::span<const uint8_t> rgba);

}  // namespace zelo
