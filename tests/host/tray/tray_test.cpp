/*
 * Checks what the tray asks of the program and what its menu holds. Events go through
 * handle_tray_event to a recorder that stands for the program's actions, and the recorded calls
 * are compared with the expected ones. The menu test fixes the order, ids and titles that the
 * picks rely on.
 */
#include "host/tray/tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelo {
namespace {

// Writes down each request by name instead of carrying it out, so a "quit" can be tested without
// ending anything.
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
    // Ids match exactly: "quit" acts, while "Quit" and "show window" (a space for the underscore)
    // do nothing.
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
        // New for each case, so calls from one event cannot show up in the next.
        RecordingActions actions;
        handle_tray_event(TrayEvent{c.kind, c.menu_id}, actions);
        EXPECT_EQ(actions.calls, c.expected) << "kind " << static_cast<int>(c.kind) << " id '" << c.menu_id << "'";
    }
}

TEST(TrayMenu, ShowWindowSeparatorQuitAllEnabledNoneSelected) {
    const auto& menu = tray_menu();
    // Stops the test on a wrong size, before the indexes 0 to 2 are read.
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_FALSE(menu[0].separator);
    EXPECT_EQ(menu[0].id, "show_window");
    EXPECT_EQ(menu[0].title, "Show Window");
    EXPECT_TRUE(menu[1].separator);
    EXPECT_FALSE(menu[2].separator);
    EXPECT_EQ(menu[2].id, "quit");
    EXPECT_EQ(menu[2].title, "Quit");
    // The separator is held to the same flags as the two real entries.
    for (const TrayMenuItem& item : menu) {
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.selected);
    }
}

}  // namespace
}  // namespace zelo
