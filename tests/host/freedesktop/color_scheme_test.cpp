/*
 * Checks two decisions about dark mode on tables of cases. The first weighs the desktop's color
 * scheme against GTK's own setting. The second takes a preference, a theme name and an optional
 * theme variable, and tells whether the result looks dark.
 */
#include "host/freedesktop/color_scheme.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(PreferDarkTheme, DarkAndLightFromTheDesktopOtherwiseGtksOwnChoice) {
    struct Case {
        std::optional<uint32_t> scheme;
        bool gtk_own, expected;
    };
    // Only 1 and 2 override gtk_own; in every other row the expected value equals it.
    const Case cases[] = {
        {1u, false, true},          {1u, true, true},              // dark
        {2u, true, false},          {2u, false, false},            // light
        {0u, true, true},           {0u, false, false},            // no preference
        {std::nullopt, true, true}, {std::nullopt, false, false},  // no portal
        {3u, true, true},           {7u, false, false},            // a value from a later portal
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefer_dark_theme(c.scheme, c.gtk_own), c.expected)
            << (c.scheme ? int(*c.scheme) : -1) << " " << c.gtk_own;
}

TEST(DarkAppearance, ThePreferenceOrADarkThemeAsTheEngineReadsThem) {
    struct Case {
        bool prefer_dark;
        const char* theme_name;
        std::optional<std::string_view> gtk_theme;
        bool expected;
    };
    // A true preference is enough by itself. Otherwise the name must end in "-dark" in either
    // case, as "Yaru-Dark" does, while "darker" does not count.
    const Case cases[] = {
        {true, "Adwaita", std::nullopt, true},        {false, "Adwaita", std::nullopt, false},
        {false, "Adwaita-dark", std::nullopt, true},  {false, "Yaru-Dark", std::nullopt, true},
        {false, "Adwaita:dark", std::nullopt, false},  // only the variable may name the variant so
        {false, "Adwaita-dark", "Adwaita", false},     // the variable wins over the setting
        {false, "Adwaita", "Adwaita:dark", true},     {false, "Adwaita", "Arc-Dark", true},
        {false, "darker", std::nullopt, false},       {true, "Adwaita", "Adwaita", true},
    };
    // An absent variable is printed as "(unset)".
    for (const auto& c : cases)
        EXPECT_EQ(dark_appearance(c.prefer_dark, c.theme_name, c.gtk_theme), c.expected)
            << c.prefer_dark << " " << c.theme_name << " " << c.gtk_theme.value_or("(unset)");
}

}  // namespace
}  // namespace zelo
