/*
 * Runs centred_position over a table of monitors and window sizes and compares the top-left point
 * it returns with the one in each row.
 */
#include "host/window/placement.h"

#include <gtest/gtest.h>

namespace zelo {

struct CentringCase {
    const char* name;
    Rect monitor;
    int width, height;
    Point expected;
};

TEST(Centring, PlacesTheWindowInTheMiddleOfTheMonitorsFullRectangle) {
    const CentringCase cases[] = {
        {"1920x1080 at scale 1", {0, 0, 1920, 1080}, 600, 240, {660, 420}},
        {"2560x1440 at scale 1.5", {0, 0, 2560, 1440}, 900, 360, {830, 540}},
        {"second monitor to the right", {1920, 0, 1280, 1024}, 600, 240, {2260, 392}},
        {"monitor left of and above the origin", {-1280, -200, 1280, 1024}, 600, 240, {-940, 192}},
        {"odd sizes truncate", {0, 0, 1365, 767}, 601, 241, {382, 263}},
        {"window larger than the monitor truncates toward zero", {0, 0, 800, 600}, 1001, 700, {-100, -50}},
    };
    for (const auto& c : cases) {
        // Each axis is the monitor's origin plus half the spare space: 1920 + (1280 - 600) / 2 =
        // 2260. For a window wider than its monitor, (800 - 1001) / 2 gives -100, where rounding
        // down would give -101.
        const Point p = centred_position(c.monitor, c.width, c.height);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

}  // namespace zelo
