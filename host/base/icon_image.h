#pragma once
#include <cstdint>
#include <span>

namespace zelo {

// Raw RGBA pixels, rows from top to bottom.
struct IconImage {
    int width;
    int height;
    std::span<const uint8_t> rgba;
};

}  // namespace zelo
