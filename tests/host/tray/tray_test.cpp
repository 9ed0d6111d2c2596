#include "host/tray/tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/freedesktop/tray_menu_numbers.h"

namespace zelo {
namespace {

class RecordingActions : public TrayActions {
public:
    std::vector<std::string> calls;
    void show_main_window() override { calls.push_back("show_main_window"); }
    void quit() override { calls.push_back("quit"); }
};

TEST(HandleTrayEvent, EachEventAsksForItsOneAction) {
    struct Case {
        TrayEventKind kind;
        const char* menu_id;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {TrayEventKind::LeftClick, "", {"show_main_window"}},
        {TrayEventKind::DoubleClick, "", {"show_main_window"}},
        {TrayEventKind::RightClick, "", {}},
        {TrayEventKind::MenuPick, "show_window", {"show_main_window"}},
        {TrayEventKind::MenuPick, "quit", {"quit"}},
        {TrayEventKind::MenuPick, "Quit", {}},
        {TrayEventKind::MenuPick, "show window", {}},
        {TrayEventKind::MenuPick, "", {}},
        // A click event never reads the menu id.
        {TrayEventKind::LeftClick, "quit", {"show_main_window"}},
        {TrayEventKind::RightClick, "quit", {}},
    };
    for (const Case& c : cases) {
        RecordingActions actions;
        handle_tray_event(TrayEvent{c.kind, c.menu_id}, actions);
        EXPECT_EQ(actions.calls, c.expected) << "kind " << static_cast<int>(c.kind) << " id '" << c.menu_id << "'";
    }
}

TEST(TrayMenu, ShowWindowSeparatorQuitAllEnabledNoneSelected) {
    const auto& menu = tray_menu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_FALSE(menu[0].separator);
    EXPECT_EQ(menu[0].id, "show_window");
    EXPECT_EQ(menu[0].title, "Show Window");
    EXPECT_TRUE(menu[1].separator);
    EXPECT_FALSE(menu[2].separator);
    EXPECT_EQ(menu[2].id, "quit");
    EXPECT_EQ(menu[2].title, "Quit");
    for (const TrayMenuItem& item : menu) {
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.selected);
    }
}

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
        EXPECT_EQ(tray_menu_item(c.number) != nullptr, c.has_item) << c.number;
        EXPECT_EQ(tray_menu_pick_id(c.number), c.pick_id) << c.number;
    }
    for (std::size_t i = 0; i < tray_menu().size(); ++i) {
        EXPECT_EQ(tray_menu_item(tray_menu_number(i)), &tray_menu()[i]);
    }
}

}  // namespace
}  // namespace zelo
