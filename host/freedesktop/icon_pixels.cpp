/*
 * Moves the alpha byte of each pixel from last to first, so the bytes 10 20 30 FF become FF 10 20
 * 30; ten input bytes give two pixels, eight bytes.
 */
#include "host/freedesktop/icon_pixels.h"

namespace zelo {

std::vector<uint8_t> argb32_network_order(std::span<const uint8_t> rgba) {
    const std::size_t pixels = rgba.size() / 4;
    std::vector<uint8_t> argb(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* in = &rgba[i * 4];
        uint8_t* out = &argb[i * 4];
        out[0] = in[3];
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
    return argb;
}

}  // namespace zelo
