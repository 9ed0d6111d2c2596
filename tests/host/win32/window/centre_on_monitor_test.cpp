#include "host/win32/window/centre_on_monitor.h"

#include <gtest/gtest.h>

#include "host/win32/window/rect_of.h"

namespace zelo::win32 {
namespace {

class CentreOnMonitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 40, 30, 100, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
    }
    void TearDown() override { DestroyWindow(window); }
    Rect where() {
        RECT r{};
        GetWindowRect(window, &r);
        return rect_of(r);
    }
    HWND window = nullptr;
};

TEST_F(CentreOnMonitorTest, PutsTheWindowInTheMiddleOfTheMonitorAtItsLogicalSizeTimesTheMonitorsScale) {
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(centre_on_monitor(window, monitor, {600, 240}));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    const UINT dpi = GetDpiForWindow(window);
    const Size size = physical_size({600, 240}, dpi);
    const Point at = centred_position(rect_of(info.rcMonitor), size.width, size.height);
    EXPECT_EQ(where(), (Rect{at.x, at.y, size.width, size.height}));
}

// A monitor's handle goes stale when the displays change; placing the window on it then fails
// and leaves the window where it was instead of ending the program.
TEST_F(CentreOnMonitorTest, AMonitorThatIsGoneLeavesTheWindowWhereItWas) {
    const Rect before = where();
    EXPECT_FALSE(centre_on_monitor(window, reinterpret_cast<HMONITOR>(uintptr_t{0x5eed0001}), {600, 240}));
    EXPECT_EQ(where(), before);
}

TEST(PhysicalSize, IsTheLogicalSizeTimesTheScale) {
    EXPECT_EQ(physical_size({600, 240}, 96), (Size{600, 240}));
    EXPECT_EQ(physical_size({600, 240}, 144), (Size{900, 360}));
    EXPECT_EQ(physical_size({600, 240}, 192), (Size{1200, 480}));
}

}  // namespace
}  // namespace zelo::win32
