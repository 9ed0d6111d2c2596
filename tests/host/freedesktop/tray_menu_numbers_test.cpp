/*
 * Checks that menu numbers lead to the right items and string ids, and that numbers outside the
 * menu lead to nothing.
 */
#include "host/freedesktop/tray_menu_numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelo {
namespace {

TEST(TrayMenuNumbers, NumbersLeadBackToTheStringIds) {
    struct Case {
        int32_t number;
        bool has_item;
        std::optional<std::string> pick_id;
    };
    const Case cases[] = {
        {kTrayMenuRoot, false, std::nullopt},
        {1, true, "show_window"},
        {2, true, std::nullopt},  // the separator
        {3, true, "quit"},
        {4, false, std::nullopt},
        {-1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The separator has an item but no pick id, so the two lookups are checked apart.
        EXPECT_EQ(tray_menu_item(c.number) != nullptr, c.has_item) << c.number;
        EXPECT_EQ(tray_menu_pick_id(c.number), c.pick_id) << c.number;
    }
    // Compares addresses, so both lookups must reach the same stored items, not equal copies.
    for (std::size_t i = 0; i < tray_menu().size(); ++i) {
        EXPECT_EQ(tray_menu_item(tray_menu_number(i)), &tray_menu()[i]);
    }
}

}  // namespace
}  // namespace zelo
