/*
 * Takes the light-or-dark value from the registry at construction and again on each colour notice
 * that reaches the hidden window. The last result stays in current_, and the listener is called
 * only when a fresh read differs from it. The notice is used only as a prompt to read again, not
 * as a source of the new value.
 */
#include "host/win32/desktop/color_preference.h"

#include <cwchar>

namespace zelo::win32 {

std::optional<ColorPreference::Mode> read_color_preference() {
    DWORD light = 0;
    DWORD size = sizeof light;
    // A missing value, or one that is not a DWORD, fails here and gives none rather than a
    // default.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return light ? ColorPreference::Mode::Light : ColorPreference::Mode::Dark;
}

ColorPreference::ColorPreference()
    : current_(read_color_preference()),
      window_(L"Zelo-Vay colour preference", HiddenWindow::Kind::TopLevel,
              [this](UINT message, WPARAM wparam, LPARAM lparam) { return on_message(message, wparam, lparam); }) {}

std::optional<LRESULT> ColorPreference::on_message(UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_SETTINGCHANGE) return std::nullopt;
    // The notice names the area of settings that changed; the app mode is among the colours.
    const auto* area = reinterpret_cast<const wchar_t*>(lparam);
    if (!area || std::wcscmp(area, L"ImmersiveColorSet") != 0) return std::nullopt;
    const std::optional<Mode> now = read_color_preference();
    // Two empty results compare equal too, so a repeated notice stops here.
    if (now == current_) return std::nullopt;
    current_ = now;
    if (on_change_) on_change_(now);
    return std::nullopt;
}

}  // namespace zelo::win32
