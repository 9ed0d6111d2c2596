/*
 * Plays short sequences of mouse button events through react_to_tray_icon_button and compares what
 * comes out with a list of words. Each step is handed over on its own, and play() joins the
 * reactions into one ordered list, with menu openings beside the click events. The table therefore
 * fixes both which reactions occur and their order.
 */
#include "host/freedesktop/tray_icon_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelo {
namespace {

using A = ButtonAction;

struct Step {
    A action;
    unsigned button;
    bool over_icon;
};

// What a sequence of button events gives: the handler's events and the menu openings, in order.
std::vector<std::string> play(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (const Step& s : steps) {
        // Only the action, button number and pointer position go in; no result of an earlier step
        // is passed on.
        const TrayIconReaction r = react_to_tray_icon_button(s.action, s.button, s.over_icon);
        if (r.event) {
            switch (r.event->kind) {
                case TrayEventKind::LeftClick: out.push_back("left"); break;
                case TrayEventKind::DoubleClick: out.push_back("double"); break;
                case TrayEventKind::RightClick: out.push_back("right"); break;
                case TrayEventKind::MenuPick: out.push_back("pick"); break;
            }
        }
        // Pushed after the event, so one reaction that carries both reads "right", "menu".
        if (r.open_menu) out.push_back("menu");
    }
    return out;
}

TEST(TrayIconButtons, ClicksActOnReleaseAndOnlyTheSecondaryButtonOpensTheMenu) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // A double click gives "left", "double", "left": each release over the icon counts as a click,
    // and the DoublePress adds its own event between them. An empty list means that no step had an
    // effect.
    const Case cases[] = {
        {"left click", {{A::Press, 1, true}, {A::Release, 1, true}}, {"left"}},
        {"double click",
         {{A::Press, 1, true},
          {A::Release, 1, true},
          {A::Press, 1, true},
          {A::DoublePress, 1, true},
          {A::Release, 1, true}},
         {"left", "double", "left"}},
        {"left press dragged off the icon", {{A::Press, 1, true}, {A::Release, 1, false}}, {}},
        {"right click", {{A::Press, 3, true}, {A::Release, 3, true}}, {"right", "menu"}},
        {"right double press opens the menu once per release",
         {{A::Press, 3, true},
          {A::Release, 3, true},
          {A::Press, 3, true},
          {A::DoublePress, 3, true},
          {A::Release, 3, true}},
         {"right", "menu", "right", "menu"}},
        {"right press dragged off the icon", {{A::Press, 3, true}, {A::Release, 3, false}}, {}},
        {"middle button", {{A::Press, 2, true}, {A::DoublePress, 2, true}, {A::Release, 2, true}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.steps), c.expected) << c.name;
}

}  // namespace
}  // namespace zelo
