#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace zelo {

// RGBA pixels to ARGB32 in network byte order (A, R, G, B per pixel), the pixmap format of
// StatusNotifierItem icons. A trailing partial pixel is dropped.
std::vector<uint8_t> argb32_network_order(std::span<const uint8_t> rgba);

}  // namespace zelo
