#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelo {

// The desktop's colour preference, as published by the Settings portal under "color-scheme" in
// the namespace "org.freedesktop.appearance": 0 no preference, 1 dark, 2 light.
//
// Whether GTK (and with it the page's "prefers-color-scheme") should prefer a dark theme: dark
// for 1, light for 2; for no preference, an unknown value or no portal, GTK's own choice.
bool prefer_dark_theme(std::optional<uint32_t> color_scheme, bool gtk_own_choice);

// Whether the page should see a dark "prefers-color-scheme", from GTK's settings as the web
// engine reads them: the dark-theme preference, else a theme whose name ends in "-dark" (or
// "-Dark"), where the GTK_THEME variable, when set, names the theme (also as "name:dark").
bool dark_appearance(bool prefer_dark_theme, std::string_view theme_name, std::optional<std::string_view> gtk_theme);

// Script for the page, run before its own scripts: matchMedia() answers the colour-scheme queries
// with `dark` and tells their listeners of every later change, made by the script of
// page_color_scheme_change(). The engine's own answer does not follow the desktop here (see
// host/gtk/web_engine_environment.cpp).
std::string page_color_scheme_script(bool dark);
std::string page_color_scheme_change(bool dark);

}  // namespace zelo
