#pragma once
#include <functional>
#include <optional>

#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// The person's choice of light or dark for programs (the app mode of the system's colour
// settings, AppsUseLightTheme), followed live: the system tells every top-level window of a
// change with WM_SETTINGCHANGE "ImmersiveColorSet", so this keeps a hidden one of its own.
// The web view's PreferredColorScheme "auto" follows the same setting by itself. Loop thread only.
class ColorPreference {
public:
    enum class Mode { Light, Dark };

    ColorPreference();
    ColorPreference(const ColorPreference&) = delete;
    ColorPreference& operator=(const ColorPreference&) = delete;

    // None while the setting does not exist (before the system's first colour choice) or cannot be read.
    std::optional<Mode> current() const { return current_; }
    // Told each change, after `current()` has taken it.
    void on_change(std::function<void(std::optional<Mode>)> changed) { on_change_ = std::move(changed); }

private:
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam);

    std::optional<Mode> current_;
    std::function<void(std::optional<Mode>)> on_change_;
    HiddenWindow window_;
};

// The app mode as the registry holds it now.
std::optional<ColorPreference::Mode> read_color_preference();

}  // namespace zelo::win32
