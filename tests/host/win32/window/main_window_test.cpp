#include "host/win32/window/main_window.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <array>
#include <vector>

#include "src/app_config.h"

namespace zelo::win32 {
namespace {

// The window as the program configures it.
const WindowOptions& kMain = app_config().windows.front();

// The window as the program makes it: per-monitor DPI aware (the program's manifest says so),
// with COM for the taskbar-list service.
class MainWindowTest : public ::testing::Test {
protected:
    // Awareness is a setting of the whole process and has to be in place before a window is made,
    // so it is set once for the suite, ahead of the first test. Without it the system could report
    // scaled sizes, and the pixel comparisons would not hold.
    static void SetUpTestSuite() { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    // The windows are locals of the test bodies, so they are already gone when COM is closed here.
    void TearDown() override { CoUninitialize(); }

    // 32 by 32 pixels of 4 bytes, 4096 in all. It is declared ahead of the icon because the icon
    // is built from it.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{32} * 32 * 4, 0x80);
    IconImage icon{32, 32, pixels};
    ColorPreference colors;
};

// The configured size is 600 by 240 logical units. At a scale of 1.25 the window has to be 750 by
// 300 pixels, at 1.5 it has to be 900 by 360.
TEST_F(MainWindowTest, IsMadeHiddenFramelessAtItsLogicalSizeTimesTheMonitorsScaleAndCentredOnIt) {
    MainWindow window(kMain, icon, colors);
    EXPECT_FALSE(window.is_visible());
    const auto monitor = window.current_monitor();
    ASSERT_TRUE(monitor);
    const int width = static_cast<int>(600 * monitor->scale_factor);
    const int height = static_cast<int>(240 * monitor->scale_factor);

    const Size outer = window.outer_size(), inner = window.inner_size();
    EXPECT_EQ(outer.width, width);
    EXPECT_EQ(outer.height, height);
    // Frameless: the whole rectangle is client area.
    EXPECT_EQ(inner.width, outer.width);
    EXPECT_EQ(inner.height, outer.height);
    // The centre is worked out from the monitor's full rectangle, not its work area: on a 1920 by
    // 1080 monitor at scale 1 the corner is at 660, 420.
    const Point expected = centred_position(monitor->rect, width, height);
    EXPECT_EQ(window.outer_position().x, expected.x);
    EXPECT_EQ(window.outer_position().y, expected.y);
    EXPECT_EQ(window.inner_position().x, expected.x);
    EXPECT_EQ(window.title(), "Zelo Vay");
    EXPECT_FALSE(window.is_decorated());
}

// What the system tells the shell, through which the taskbar makes a button for each window that
// may have one: a window created (Wine), or a taskbar window shown (Windows).
class ShellNotices {
public:
    ShellNotices() : hook_(SetWindowsHookExW(WH_SHELL, &ShellNotices::heard, nullptr, GetCurrentThreadId())) {
        count_ = 0;
    }
    ~ShellNotices() { UnhookWindowsHookEx(hook_); }
    ShellNotices(const ShellNotices&) = delete;
    ShellNotices& operator=(const ShellNotices&) = delete;

    bool installed() const { return hook_ != nullptr; }
    int windows_created(HWND window) const {
        return static_cast<int>(std::count(created_.begin(), created_.begin() + count_, window));
    }

private:
    static LRESULT CALLBACK heard(int code, WPARAM wparam, LPARAM lparam) noexcept {
        if (code == HSHELL_WINDOWCREATED && count_ < created_.size())
            created_[count_++] = reinterpret_cast<HWND>(wparam);
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    static inline std::array<HWND, 64> created_{};
    static inline size_t count_ = 0;
    HHOOK hook_;
};

// The taskbar gives a button to a window that is not owned, or has WS_EX_APPWINDOW, whenever it
// is shown and again when Explorer has started again; a button taken away afterwards shows for a
// moment at each show.
bool may_have_taskbar_button(HWND window) {
    return !GetWindow(window, GW_OWNER) || (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(MainWindowTest, NeverHasATaskbarButtonMadeShownHiddenOrWhenExplorerHasStartedAgain) {
    ShellNotices shell;
    ASSERT_TRUE(shell.installed());
    MainWindow window(kMain, icon, colors);
    const HWND handle = window.handle();
    const auto no_button = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(may_have_taskbar_button(handle));
        EXPECT_EQ(shell.windows_created(handle), 0);
    };
    no_button("made");
    window.show();
    no_button("shown");
    window.hide();
    window.show_without_focus();
    no_button("shown again without the focus");
    SendMessageW(handle, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    window.hide();
    window.show();
    no_button("after Explorer started again");
    // Its owner never shows, and so never has a button of its own.
    EXPECT_FALSE(IsWindowVisible(GetWindow(handle, GW_OWNER)));
}

// Without a tray the window is the person's only way back to the program: it has a button now
// and after every show.
TEST_F(MainWindowTest, WithoutATrayItHasATaskbarButtonNowAndAtEveryShow) {
    MainWindow window(kMain, icon, colors);
    window.show();
    window.use_taskbar_instead_of_tray(true, [] {});
    EXPECT_TRUE(may_have_taskbar_button(window.handle()));
    EXPECT_TRUE(SUCCEEDED(window.taskbar_result())) << std::hex << window.taskbar_result();
    window.hide();
    window.show();
    EXPECT_TRUE(may_have_taskbar_button(window.handle()));

    // A tray back: no button from the next show on.
    window.use_taskbar_instead_of_tray(false, [] {});
    EXPECT_FALSE(may_have_taskbar_button(window.handle()));
    EXPECT_TRUE(SUCCEEDED(window.taskbar_result())) << std::hex << window.taskbar_result();
}

TEST_F(MainWindowTest, TheSystemCloseHidesTheWindowWhileTheTrayIsTheWayBackElseEndsTheProgram) {
    MainWindow window(kMain, icon, colors);
    window.show();
    // SendMessageW returns only after the window has handled the message, so the result can be
    // checked at once without pumping.
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(window.is_visible());
    // Hidden, not destroyed: the handle stays valid, so the window can be shown again.
    EXPECT_TRUE(IsWindow(window.handle()));

    int ends = 0;
    // From here the close request calls the given function instead of hiding the window. The
    // function only counts, so the window is expected to be still visible afterwards.
    window.use_taskbar_instead_of_tray(true, [&] { ++ends; });
    window.show();
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(window.is_visible());
}

TEST_F(MainWindowTest, HidingNeverEndsTheWindowAndShowingAgainKeepsItsPlace) {
    MainWindow window(kMain, icon, colors);
    window.show();
    window.set_position({40, 30});
    window.hide();
    EXPECT_FALSE(window.is_visible());
    EXPECT_FALSE(window.shown_for());
    window.show();
    EXPECT_EQ(window.outer_position().x, 40);
    EXPECT_EQ(window.outer_position().y, 30);
}

// The system asks the window its size for a monitor of another scale (WM_GETDPISCALEDSIZE) and
// then suggests a rectangle (WM_DPICHANGED); a window that had placed itself at the new scale
// already gets a suggestion scaled once more. The window keeps its logical size either way.
TEST_F(MainWindowTest, KeepsItsLogicalSizeWhenMovedOntoAMonitorOfAnotherScale) {
    MainWindow window(kMain, icon, colors);
    ASSERT_EQ(GetDpiForWindow(window.handle()), 96u) << "the display under test runs at 100 %";
    struct Move {
        UINT dpi;
        SIZE pending;    // what the system would scale linearly
        RECT suggested;  // what it would suggest then
        Size expected;
    };
    const Move moves[] = {
        {192, {1200, 480}, {10, 20, 10 + 2400, 20 + 960}, {1200, 480}},
        {96, {1200, 480}, {30, 40, 30 + 300, 40 + 120}, {600, 240}},
        {144, {600, 240}, {50, 60, 50 + 900, 60 + 360}, {900, 360}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.dpi);
        SIZE size = move.pending;
        EXPECT_TRUE(SendMessageW(window.handle(), WM_GETDPISCALEDSIZE, move.dpi, reinterpret_cast<LPARAM>(&size)));
        EXPECT_EQ(size.cx, move.expected.width);
        EXPECT_EQ(size.cy, move.expected.height);
        RECT suggested = move.suggested;
        SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(move.dpi, move.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(window.outer_position().x, move.suggested.left);
        EXPECT_EQ(window.outer_position().y, move.suggested.top);
        EXPECT_EQ(window.outer_size(), move.expected);
    }
}

TEST_F(MainWindowTest, AResizedWindowKeepsItsNewLogicalSizeOnAMonitorOfAnotherScale) {
    MainWindow window(kMain, icon, colors);
    window.set_size({700, 300});
    SIZE size{700, 300};
    EXPECT_TRUE(SendMessageW(window.handle(), WM_GETDPISCALEDSIZE, 144, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(size.cx, 1050);
    EXPECT_EQ(size.cy, 450);
}

// What the web view in the window hears of it.
struct RecordingContent final : WindowContent {
    void fit_to(const RECT& client) override { size = {client.right - client.left, client.bottom - client.top}; }
    void set_visible(bool now) override { visible = now; }
    void window_moved() override {}
    void take_focus() override {}
    void tell_on_screen(bool) override {}

    Size size{0, 0};
    bool visible = false;
};

TEST_F(MainWindowTest, ItsContentFillsTheClientAreaAndIsVisibleOnlyWhileTheWindowIsSeen) {
    MainWindow window(kMain, icon, colors);
    RecordingContent content;
    window.set_content(&content);
    EXPECT_EQ(content.size.width, window.inner_size().width);
    EXPECT_FALSE(content.visible);

    window.show();
    EXPECT_TRUE(content.visible);
    window.set_size({500, 200});
    EXPECT_EQ(content.size.width, 500);
    EXPECT_EQ(content.size.height, 200);
    window.minimize();
    EXPECT_FALSE(content.visible);
    window.unminimize();
    EXPECT_TRUE(content.visible);
    window.hide();
    EXPECT_FALSE(content.visible);
    window.set_content(nullptr);
}

TEST_F(MainWindowTest, TellsEachTimeItBecomesOrStopsBeingTheActiveWindow) {
    MainWindow window(kMain, icon, colors);
    std::vector<bool> told;
    // Showing and focusing together yield a single "true", the second focus adds nothing, and
    // hiding yields the "false".
    window.on_active_changed([&](bool active) { told.push_back(active); });
    window.show();
    window.focus();
    EXPECT_TRUE(window.is_focused());
    window.focus();  // already active: no change
    window.hide();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace zelo::win32
