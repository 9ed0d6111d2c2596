#include "host/win32/tray/tray_icon.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "src/app_config.h"
#include "tests/host/window/clock_timer.h"

namespace zelo::win32 {
namespace {

using namespace std::chrono_literals;

// The notification area as the icon sees it through Shell_NotifyIconW: it holds the icon or not,
// can refuse to add it for a while, and keeps what it was told.
struct FakeShell {
    bool has_icon = false;
    int refusals = 0;  // how many more NIM_ADDs fail
    bool speaks_version_4 = true;
    UINT version = 0;
    int icon_width = 0;
    std::vector<std::string> calls;

    BOOL notify(DWORD message, NOTIFYICONDATAW* data) {
        static const char* const names[] = {"add", "modify", "delete", "focus", "version"};
        calls.push_back(names[message]);
        switch (message) {
            case NIM_ADD:
                if (has_icon || refusals > 0) {
                    refusals = refusals > 0 ? refusals - 1 : 0;
                    return FALSE;
                }
                has_icon = true;
                version = 0;
                break;
            case NIM_MODIFY:
            case NIM_SETVERSION:
                if (!has_icon) return FALSE;
                break;
            case NIM_DELETE:
                if (!std::exchange(has_icon, false)) return FALSE;
                return TRUE;
        }
        if (message == NIM_SETVERSION) {
            if (!speaks_version_4) return FALSE;
            version = data->uVersion;
        }
        if (data->uFlags & NIF_ICON) icon_width = width_of(data->hIcon);
        return TRUE;
    }
    static int width_of(HICON icon) {
        ICONINFO info{};
        if (!GetIconInfo(icon, &info)) return 0;
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return bitmap.bmWidth;
    }
    std::vector<std::string> take_calls() { return std::exchange(calls, {}); }
};

// The program's tray icon over the fake shell, on a clock the test moves; what it told, in order.
struct Tray {
    testing::ClockTimer timer;
    FakeShell shell;
    std::vector<std::string> told;
    std::optional<TrayIcon> icon;

    Tray() {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        const AppConfig& config = app_config();
        icon.emplace(
            TrayPicture{config.tray_icons, config.tray_icon_name, config.tray_attention_icons},
            [this](const TrayEvent& event) {
                static const char* const kinds[] = {"left click", "double click", "right click", "menu pick"};
                told.push_back(kinds[static_cast<int>(event.kind)]);
            },
            [this](bool available) { told.push_back(available ? "available" : "missing"); }, timer,
            [this](DWORD message, NOTIFYICONDATAW* data) { return shell.notify(message, data); });
    }
    static HWND window() { return FindWindowW(L"Zelo-Vay tray", nullptr); }
    static void taskbar_created() { SendMessageW(window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0); }
    std::vector<std::string> take_told() { return std::exchange(told, {}); }
};

TEST(TrayIcon, ARefusedIconIsAddedAgainAfterGrowingDelaysAndOnlyTheLastRefusalMeansNoTray) {
    const milliseconds all_delays = std::accumulate(TrayIcon::kRetryDelays.begin(), TrayIcon::kRetryDelays.end(),
                                                    milliseconds(0));

    // Refused three times (a slow logon), then taken: the tray was never missing.
    Tray slow;
    slow.shell.refusals = 3;
    slow.icon->start();
    EXPECT_TRUE(slow.told.empty());
    slow.timer.advance(TrayIcon::kRetryDelays[0] + TrayIcon::kRetryDelays[1] + TrayIcon::kRetryDelays[2] - 1ms);
    EXPECT_FALSE(slow.shell.has_icon);
    slow.timer.advance(1ms);
    EXPECT_TRUE(slow.shell.has_icon);
    EXPECT_EQ(slow.take_told(), std::vector<std::string>{"available"});
    EXPECT_EQ(slow.shell.version, UINT{NOTIFYICON_VERSION_4});
    slow.timer.advance(all_delays);
    EXPECT_TRUE(slow.told.empty());
    slow.icon.reset();

    // Refused every time: missing once the last try has failed, not before; a notification area
    // that comes later takes the icon.
    Tray never;
    never.shell.refusals = 1000;
    never.icon->start();
    never.timer.advance(all_delays - 1ms);
    EXPECT_TRUE(never.told.empty());
    never.timer.advance(1ms);
    EXPECT_EQ(never.take_told(), std::vector<std::string>{"missing"});
    never.shell.take_calls();
    never.shell.refusals = 0;
    Tray::taskbar_created();
    EXPECT_EQ(never.take_told(), std::vector<std::string>{"available"});
    EXPECT_EQ(never.shell.take_calls(), (std::vector<std::string>{"modify", "add", "version"}));
}

TEST(TrayIcon, TaskbarCreatedChangesAnIconStillThereAddsOneThatIsGoneAndADpiChangeRedrawsIt) {
    Tray tray;
    tray.icon->start();
    EXPECT_EQ(tray.shell.take_calls(), (std::vector<std::string>{"add", "version"}));
    EXPECT_EQ(tray.take_told(), std::vector<std::string>{"available"});

    // A change of the display scale: the icon is still there, and a second NIM_ADD would fail.
    Tray::taskbar_created();
    EXPECT_EQ(tray.shell.take_calls(), (std::vector<std::string>{"modify", "version"}));
    // Explorer started again: the icon is gone.
    tray.shell.has_icon = false;
    Tray::taskbar_created();
    EXPECT_EQ(tray.shell.take_calls(), (std::vector<std::string>{"modify", "add", "version"}));
    EXPECT_EQ(tray.shell.version, UINT{NOTIFYICON_VERSION_4});
    tray.timer.advance(1min);
    EXPECT_TRUE(tray.told.empty()) << "the tray never went missing";

    SendMessageW(Tray::window(), WM_DPICHANGED, MAKEWPARAM(192, 192), 0);
    EXPECT_EQ(tray.shell.take_calls(), std::vector<std::string>{"modify"});
    EXPECT_EQ(tray.shell.icon_width, GetSystemMetricsForDpi(SM_CXSMICON, 192));
    SendMessageW(Tray::window(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    EXPECT_EQ(tray.shell.icon_width, GetSystemMetricsForDpi(SM_CXSMICON, 96));
}

// Closes the menu the icon opens, once it is open, and notes where it was.
struct MenuCloser {
    static inline std::vector<RECT> menus;
    static void CALLBACK close(HWND, UINT, UINT_PTR timer, DWORD) {
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu)) return;
        RECT place;
        GetWindowRect(menu, &place);
        menus.push_back(place);
        KillTimer(nullptr, timer);
        EndMenu();
    }
    MenuCloser() {
        menus.clear();
        SetTimer(nullptr, 0, 20, close);
    }
};

void notify_icon(UINT notification, POINT anchor = {}) {
    SendMessageW(Tray::window(), TrayIcon::kIconMessage, MAKEWPARAM(anchor.x, anchor.y),
                 MAKELPARAM(notification, TrayIcon::kIconId));
}

TEST(TrayIcon, InVersion4EachClickEnterAndTheMenuKeyCountOnceAndTheMenuOpensAtTheIcon) {
    Tray tray;
    tray.icon->start();
    tray.take_told();
    // A click, a double click, as the shell sends them in version 4.
    for (UINT notification : {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT, WM_LBUTTONDBLCLK, WM_LBUTTONUP, NIN_SELECT})
        notify_icon(notification);
    EXPECT_EQ(tray.take_told(), (std::vector<std::string>{"left click", "double click", "left click"}));
    // Enter or Space on the icon.
    notify_icon(NIN_KEYSELECT);
    EXPECT_EQ(tray.take_told(), std::vector<std::string>{"left click"});

    // The secondary button: the menu once, its bottom left corner at the place the shell gives.
    MenuCloser closer;
    for (UINT notification : {WM_RBUTTONDOWN, WM_RBUTTONUP}) notify_icon(notification, {200, 300});
    EXPECT_TRUE(MenuCloser::menus.empty());
    notify_icon(WM_CONTEXTMENU, {200, 300});
    EXPECT_EQ(tray.take_told(), std::vector<std::string>{"right click"});
    ASSERT_EQ(MenuCloser::menus.size(), 1u);
    EXPECT_EQ(MenuCloser::menus[0].left, 200);
    EXPECT_EQ(MenuCloser::menus[0].bottom, 300);
}

TEST(TrayIcon, AShellWithoutVersion4IsReadByItsButtonReleases) {
    Tray tray;
    tray.shell.speaks_version_4 = false;
    tray.icon->start();
    tray.take_told();
    for (UINT notification : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) notify_icon(notification);
    EXPECT_EQ(tray.take_told(), (std::vector<std::string>{"left click", "double click", "left click"}));
    MenuCloser closer;
    notify_icon(WM_RBUTTONUP);
    EXPECT_EQ(tray.take_told(), std::vector<std::string>{"right click"});
    EXPECT_EQ(MenuCloser::menus.size(), 1u);
}

}  // namespace
}  // namespace zelo::win32
