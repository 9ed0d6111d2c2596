/*
 * Checks the choice of where a window goes when it comes forward, as a plain calculation without
 * real windows. Each case gives the monitors, the active window and the pointer, together with the
 * window's rectangle and whether the person moved it. The function under test returns a position,
 * or nothing when no monitor is known. The first test covers which monitor is chosen, the second
 * when a moved window may stay where it is.
 */
#include "host/window/coming_forward.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// Two 1920x1080 monitors side by side, and a 600x240 window.
constexpr Rect kLeft{0, 0, 1920, 1080};
// Starts where the left monitor ends, so it covers x from 1920 up to, but not including, 3840.
constexpr Rect kRight{1920, 0, 1920, 1080};
// Half of what the window leaves free: (1920 - 600) / 2 = 660 and (1080 - 240) / 2 = 420. On the
// right monitor, x is larger by 1920.
constexpr Point kLeftCentre{660, 420};
constexpr Point kRightCentre{2580, 420};
constexpr Rect window_at(int x, int y) { return {x, y, 600, 240}; }

struct ForwardCase {
    const char* name;
    PersonsDesktop desktop;
    Rect window;
    bool moved_by_person;
    // Empty means that no position is to be returned at all.
    std::optional<Point> expected;
};

TEST(ComingForward, GoesToTheMonitorThePersonUses) {
    // The spanning window covers x 1500 to 3000: 420 pixels on the left monitor and 1080 on the
    // right, so the right one wins. For the monitor with a negative origin the centre is -1280 +
    // (1280 - 600) / 2 = -940 and -200 + (1024 - 240) / 2 = 192.
    const ForwardCase cases[] = {
        {"active window decides over pointer and window",
         {{kLeft, kRight}, Rect{2100, 100, 900, 700}, Point{100, 100}},
         window_at(660, 420),
         false,
         kRightCentre},
        {"active window spanning both goes by its larger part",
         {{kLeft, kRight}, Rect{1500, 0, 1500, 800}, Point{100, 100}},
         window_at(660, 420),
         false,
         kRightCentre},
        {"no active window: the pointer decides",
         {{kLeft, kRight}, {}, Point{3000, 500}},
         window_at(660, 420),
         false,
         kRightCentre},
        {"active window off every monitor: the pointer decides",
         {{kLeft, kRight}, Rect{5000, 0, 800, 600}, Point{3000, 500}},
         window_at(660, 420),
         false,
         kRightCentre},
        {"neither: the monitor holding the window",
         {{kLeft, kRight}, {}, {}},
         window_at(2000, 900),
         false,
         kRightCentre},
        {"neither, window off every monitor: the nearest",
         {{kLeft, kRight}, {}, Point{-500, 0}},
         window_at(4200, 100),
         false,
         kRightCentre},
        {"monitor left of and above the origin",
         {{kLeft, Rect{-1280, -200, 1280, 1024}}, Rect{-1000, 0, 300, 300}, {}},
         window_at(660, 420),
         false,
         Point{-940, 192}},
        {"no monitors known", {{}, Rect{0, 0, 10, 10}, Point{5, 5}}, window_at(660, 420), false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto p = position_coming_forward(c.desktop, c.window, c.moved_by_person);
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.name;
        // The case without monitors has no position to compare, and reading the empty optional
        // would be undefined.
        if (!p) continue;
        EXPECT_EQ(p->x, c.expected->x) << c.name;
        EXPECT_EQ(p->y, c.expected->y) << c.name;
    }
}

TEST(ComingForward, AWindowThePersonMovedStaysOnlyOnTheMonitorInUse) {
    const PersonsDesktop working_right{{kLeft, kRight}, Rect{2100, 100, 900, 700}, {}};
    // The window's middle decides, not its corners. At 3500, 900 the middle is 3800, 1020, still
    // inside the right monitor, so the window stays though its edges reach past it. At 3700, 1000
    // the middle is 4000, 1120, on no monitor, so it is centred.
    const ForwardCase cases[] = {
        {"moved on the monitor in use stays", working_right, window_at(3100, 30), true, Point{3100, 30}},
        {"partly past the edge, middle still on it, stays", working_right, window_at(3500, 900), true,
         Point{3500, 900}},
        {"moved on the other monitor is centred on the one in use", working_right, window_at(100, 30), true,
         kRightCentre},
        {"middle off every monitor is centred", working_right, window_at(3700, 1000), true, kRightCentre},
        {"not moved by the person is centred", working_right, window_at(3100, 30), false, kRightCentre},
        // The right monitor was unplugged while the window was hidden there, and the active window
        // and the pointer are on no monitor either.
        {"its monitor gone: centred on the one left",
         {{kLeft}, Rect{2100, 100, 900, 700}, Point{2500, 500}},
         window_at(3100, 30),
         true,
         kLeftCentre},
    };
    for (const auto& c : cases) {
        const auto p = position_coming_forward(c.desktop, c.window, c.moved_by_person);
        // Each case here has at least one monitor, so a position has to come back, even when the
        // window is to stay: it is then its present place.
        ASSERT_TRUE(p.has_value()) << c.name;
        EXPECT_EQ(p->x, c.expected->x) << c.name;
        EXPECT_EQ(p->y, c.expected->y) << c.name;
    }
}

}  // namespace
}  // namespace zelo
