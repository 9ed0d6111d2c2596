/*
 * Checks that RGBA pixels are reordered to ARGB, four bytes at a time.
 */
#include "host/freedesktop/icon_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelo {
namespace {

TEST(Argb32NetworkOrder, AlphaMovesToTheFrontOfEachPixel) {
    struct Case {
        std::vector<uint8_t> rgba, argb;
    };
    // Empty input gives empty output. In the last row six bytes hold one whole pixel, and the two
    // left over are dropped.
    const Case cases[] = {
        {{}, {}},
        {{0x11, 0x22, 0x33, 0x44}, {0x44, 0x11, 0x22, 0x33}},
        {{0xff, 0xd0, 0x00, 0xff, 0x60, 0x20, 0x90, 0x00}, {0xff, 0xff, 0xd0, 0x00, 0x00, 0x60, 0x20, 0x90}},
        {{1, 2, 3, 4, 5, 6}, {4, 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(argb32_network_order(c.rgba), c.argb);
}

}  // namespace
}  // namespace zelo
