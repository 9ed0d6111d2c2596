/*
 * Checks that a desktop color scheme of 1 or 2 decides between dark and light, and that any other
 * value, or none, leaves GTK's own setting in force.
 */
#include "host/color_scheme.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(PreferDarkTheme, DarkAndLightFromTheDesktopOtherwiseGtksOwnChoice) {
    struct Case {
        std::optional<uint32_t> scheme;
        bool gtk_own, expected;
    };
    const Case cases[] = {
        {1u, false, true}, {1u, true, true},                          // dark
        {2u, true, false}, {2u, false, false},                        // light
        {0u, true, true}, {0u, false, false},                         // no preference
        {std::nullopt, true, true}, {std::nullopt, false, false},     // no portal
        {3u, true, true}, {7u, false, false},                         // a value from a later portal
    };
    // A missing scheme is printed as -1 in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(prefer_dark_theme(c.scheme, c.gtk_own), c.expected)
            << (c.scheme ? int(*c.scheme) : -1) << " " << c.gtk_own;
}

}  // namespace
}  // namespace zelo
