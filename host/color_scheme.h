#pragma once
#include <cstdint>
#include <optional>

namespace zelo {

// The desktop's colour preference, as published by the Settings portal under "color-scheme" in
// the namespace "org.freedesktop.appearance": 0 no preference, 1 dark, 2 light.
//
// Whether GTK (and with it the page's "prefers-color-scheme") should prefer a dark theme: dark
// for 1, light for 2; for no preference, an unknown value or no portal, GTK's own choice.
bool prefer_dark_theme(std::optional<uint32_t> color_scheme, bool gtk_own_choice);

}  // namespace zelo
