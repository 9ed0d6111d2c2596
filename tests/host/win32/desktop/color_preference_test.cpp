/*
 * Checks that ColorPreference follows the light or dark app mode in the registry, and that the
 * main window's theme answer follows it in turn. The fixture writes the real value under the
 * current user's key, so it saves the earlier value first and restores it afterwards. A test
 * changes the value with set() and then announces it with notify(); the change is expected to show
 * only after the notice.
 */
#include "host/win32/desktop/color_preference.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/win32/window/main_window.h"
#include "src/app_config.h"

namespace zelo::win32 {
namespace {

using Mode = ColorPreference::Mode;
constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kValue[] = L"AppsUseLightTheme";

// Sets the app mode in the current user's registry, as the system's colour settings do, and
// puts back what was there before.
class ColorPreferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens the key, or creates it where the user has none yet.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                                  nullptr),
                  ERROR_SUCCESS);
        // Only a DWORD is accepted. If the value is missing, before_ stays empty and TearDown
        // deletes the value again rather than writing one.
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(key_, nullptr, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS)
            before_ = value;
        set(std::nullopt);
    }
    void TearDown() override {
        set(before_);
        RegCloseKey(key_);
    }

    void set(std::optional<DWORD> light) {
        if (!light) {
            // The result is ignored because the value may already be absent, as it can be when
            // SetUp clears it.
            RegDeleteValueW(key_, kValue);
            return;
        }
        ASSERT_EQ(RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*light), sizeof(DWORD)),
                  ERROR_SUCCESS);
    }
    // The system's notice of a change, to every top-level window.
    static void notify(const wchar_t* area) {
        // Waits for the windows to handle the message, so a check right after it sees the effect
        // without a running message loop. A window that does not answer costs at most 2000 ms.
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area), SMTO_ABORTIFHUNG, 2000,
                            nullptr);
    }

private:
    HKEY key_ = nullptr;
    std::optional<DWORD> before_;
};

TEST_F(ColorPreferenceTest, FollowsTheAppModeAtEachNoticeOfAColourChangeAndAMissingValueIsNone) {
    ColorPreference colors;
    // The fixture has removed the value, so the first read finds none.
    EXPECT_EQ(colors.current(), std::nullopt);
    std::vector<std::optional<Mode>> told;
    colors.on_change([&](std::optional<Mode> mode) { told.push_back(mode); });

    set(0);
    EXPECT_EQ(colors.current(), std::nullopt) << "read before the notice";
    notify(L"ImmersiveColorSet");
    EXPECT_EQ(colors.current(), Mode::Dark);

    set(1);
    notify(L"Environment");  // another area of settings: not read
    EXPECT_EQ(colors.current(), Mode::Dark);
    notify(L"ImmersiveColorSet");
    notify(L"ImmersiveColorSet");  // no change: not told again
    EXPECT_EQ(colors.current(), Mode::Light);

    set(std::nullopt);
    notify(L"ImmersiveColorSet");
    EXPECT_EQ(colors.current(), std::nullopt);
    // Four colour notices but three entries: the repeated one for light adds nothing, and a
    // removed value is told as an empty mode.
    EXPECT_EQ(told, (std::vector<std::optional<Mode>>{Mode::Dark, Mode::Light, std::nullopt}));
}

TEST_F(ColorPreferenceTest, TheMainWindowAnswersThePagesThemeQueryFromIt) {
    set(0);
    // Made after set(0), so it reads dark at once, without a notice. It is also declared before
    // the window and so outlives it.
    ColorPreference colors;
    std::vector<uint8_t> pixels(size_t{32} * 32 * 4, 0x80);
    MainWindow window(app_config().windows.front(), IconImage{32, 32, pixels}, colors);
    EXPECT_EQ(window.theme(), "dark");
    set(1);
    notify(L"ImmersiveColorSet");
    EXPECT_EQ(window.theme(), "light");
    set(std::nullopt);
    notify(L"ImmersiveColorSet");
    EXPECT_EQ(window.theme(), std::nullopt);
}

}  // namespace
}  // namespace zelo::win32
