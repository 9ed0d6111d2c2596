#include "host/win32/desktop/foreground_cover.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace zelo::win32 {
namespace {

// A plain popup window of the given class. It goes with the test program: Wine without a window
// manager waits two seconds for the focus to move elsewhere when the foreground window goes.
class PopupWindow {
public:
    PopupWindow(const wchar_t* class_name, RECT place) {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = class_name;
        RegisterClassW(&window_class);
        window_ = CreateWindowExW(0, class_name, L"", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                  window_class.hInstance, nullptr);
    }
    // Whether it became the foreground window.
    bool bring_forward() const { return SetForegroundWindow(window_) && GetForegroundWindow() == window_; }
    void place(RECT at) const {
        SetWindowPos(window_, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOZORDER);
    }

private:
    HWND window_ = nullptr;
};

RECT primary_monitor() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

TEST(ForegroundCover, OnlyAForegroundWindowOverTheWholeMonitorCoversItAndTheDesktopNever) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const RECT screen = primary_monitor();
    PopupWindow full(L"Zelo-Vay test full screen", screen);
    // The shell's desktop window spans the monitor too.
    PopupWindow desktop(L"WorkerW", screen);

    ASSERT_TRUE(full.bring_forward());
    EXPECT_TRUE(foreground_covers_its_monitor());
    full.place({screen.left, screen.top + 1, screen.right, screen.bottom});
    EXPECT_FALSE(foreground_covers_its_monitor());
    full.place({screen.left + 100, screen.top + 100, screen.left + 700, screen.top + 340});
    EXPECT_FALSE(foreground_covers_its_monitor());

    ASSERT_TRUE(desktop.bring_forward());
    EXPECT_FALSE(foreground_covers_its_monitor());
}

}  // namespace
}  // namespace zelo::win32
