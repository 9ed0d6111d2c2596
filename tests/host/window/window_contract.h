#pragma once
// The main window's contract: one table of cases that every main window keeps, run against
// WindowPresence over fake primitives and against each back end's real window.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/window/native_window.h"
#include "host/window/window_presence.h"

namespace zelo::testing {

// A main window as the cases drive it, and what they read of it that the host itself never asks.
class ContractWindow {
public:
    virtual ~ContractWindow() = default;

    // Makes the window as the program does: hidden, coming on screen once its page has laid out
    // (or after the ceiling), with the focus when `focused`.
    virtual void start(bool focused) = 0;
    virtual NativeWindow& window() = 0;
    virtual void hold_reveal() = 0;
    virtual void release_reveal() = 0;
    virtual void page_laid_out() = 0;
    // Handles what the desktop tells (draws, activation, timers) until `done` holds, within a
    // generous ceiling; answers done().
    virtual bool settle_until(const std::function<bool()>& done) = 0;
    // Handles what the desktop tells for at least `time`.
    virtual void let_pass(milliseconds time) = 0;
    virtual milliseconds now() = 0;
    // The system's close command (Alt+F4).
    virtual void system_close() = 0;
    // Put at `at` by the person (a drag that ends there).
    virtual void move_by_person(Point at) = 0;
    virtual Point position() = 0;
    virtual bool kept_above() = 0;
    // Whether the desktop's taskbar (task list) would list the window, by the desktop's own rule.
    virtual bool listed_in_taskbar() = 0;
    // Each on-screen (true) and off-screen (false) the page has been told, in order.
    virtual std::vector<bool> told_page() = 0;
    // Where the person works; only a fake desktop can be made to have two monitors.
    virtual std::optional<Rect> first_monitor() = 0;
    virtual bool set_desktop(const PersonsDesktop&) { return false; }
    virtual bool maximize() { return false; }
    // From now on the desktop refuses (or grants) the window the focus, its fallback included;
    // false where that cannot be made so.
    virtual bool refuse_activation(bool) { return false; }

    // Handles what the desktop has told so far, without letting time pass.
    virtual void settle() = 0;
    // Started with the focus and on screen, its page drawn.
    void start_on_screen() {
        start(true);
        page_laid_out();
        settle_until([this] { return window().is_focused() && window().shown_for(); });
    }
};

// Started on screen and hidden, then shown without the focus and given it while the desktop
// refuses every focus, as the countdown's show does while keys are typed elsewhere; each
// attention request goes into `attention`. False where the desktop cannot be made to refuse.
inline bool shown_with_the_focus_refused(ContractWindow& w, std::vector<bool>& attention) {
    w.start_on_screen();
    w.window().on_needs_attention([&attention](bool needs) { attention.push_back(needs); });
    w.window().hide();
    EXPECT_TRUE(w.settle_until([&] { return !w.window().is_focused(); })) << "still active, hidden";
    if (!w.refuse_activation(true)) return false;
    w.window().show_without_focus();
    w.window().focus();
    w.settle();
    return true;
}

struct WindowCase {
    std::string name;
    std::function<void(ContractWindow&)> run;
};

inline const std::vector<WindowCase>& window_contract() {
    using namespace std::chrono_literals;
    using told = std::vector<bool>;
    static const std::vector<WindowCase> cases = {
        {"ComesOnScreenWithTheFocusOnceItsPageHasLaidOut",
         [](ContractWindow& w) {
             w.start(true);
             w.settle();
             EXPECT_FALSE(w.window().is_visible());
             w.page_laid_out();
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused() && w.window().shown_for(); }));
             EXPECT_EQ(w.told_page(), told{true});
         }},
        {"ComesOnScreenAfterTheCeilingWhenItsPageNeverSaysItHasLaidOut",
         [](ContractWindow& w) {
             const milliseconds started = w.now();
             w.start(false);
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_visible(); }));
             EXPECT_GE(w.now() - started, WindowPresence::kRevealCeiling - 100ms);
         }},
        {"AWindowItsPageHidBeforeTheRevealStaysHidden",
         [](ContractWindow& w) {
             w.start(true);
             w.window().hide();
             w.page_laid_out();
             w.settle();
             EXPECT_FALSE(w.window().is_visible());
         }},
        {"AHeldRevealWaitsForItsReleaseThoughThePageHasLaidOut",
         [](ContractWindow& w) {
             w.start(true);
             w.hold_reveal();
             w.page_laid_out();
             w.settle();
             EXPECT_FALSE(w.window().is_visible());
             w.release_reveal();
             EXPECT_TRUE(w.window().is_visible());
         }},
        {"AShowWhileTheRevealIsPendingWaitsForThePageAndThenTakesTheFocus",
         [](ContractWindow& w) {
             w.start(false);
             w.window().show();
             EXPECT_FALSE(w.window().is_visible());
             w.page_laid_out();
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused(); }));
         }},
        {"AShowWithoutTheFocusWhileTheRevealIsPendingLeavesTheRevealAsItWas",
         [](ContractWindow& w) {
             w.start(false);
             w.window().show_without_focus();
             EXPECT_FALSE(w.window().is_visible());
             w.page_laid_out();
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_FALSE(w.kept_above());
         }},
        {"ThePagesQuietMomentStartsAtTheFirstDrawAfterTheWindowCameOnScreen",
         [](ContractWindow& w) {
             w.start(true);
             w.page_laid_out();
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_FALSE(w.window().shown_for());  // nothing drawn yet
             EXPECT_TRUE(w.settle_until([&] { return w.window().shown_for().has_value(); }));
             EXPECT_EQ(w.told_page(), told{true});
         }},
        {"AFocusAfterAShowWithoutTheFocusKeepsThePagesQuietMomentGoing",
         [](ContractWindow& w) {
             w.start_on_screen();
             w.window().hide();
             w.settle();
             w.window().show_without_focus();
             ASSERT_TRUE(w.settle_until([&] { return w.window().shown_for().has_value(); }));
             w.let_pass(300ms);
             const auto before = w.window().shown_for();
             w.window().focus();
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused(); }));
             ASSERT_TRUE(w.window().shown_for());
             EXPECT_GE(*w.window().shown_for(), *before);
             EXPECT_EQ(w.told_page(), (told{true, false, true}));
         }},
        {"ShownWithoutTheFocusItStaysAboveTheOthersUntilItBecomesActive",
         [](ContractWindow& w) {
             w.start_on_screen();
             w.window().hide();
             EXPECT_TRUE(w.settle_until([&] { return !w.window().is_focused(); })) << "still active, hidden";
             w.window().show_without_focus();
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_TRUE(w.settle_until([&] { return w.kept_above(); }));
             w.window().focus();
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused(); }));
             EXPECT_TRUE(w.settle_until([&] { return !w.kept_above(); }));
         }},
        {"AFocusTheDesktopRefusesLeavesItAboveTheOthersAskingForAttentionUntilItBecomesActive",
         [](ContractWindow& w) {
             std::vector<bool> attention;
             if (!shown_with_the_focus_refused(w, attention)) GTEST_SKIP() << "the desktop grants every focus";
             EXPECT_TRUE(w.window().is_visible());
             EXPECT_FALSE(w.window().is_focused());
             EXPECT_TRUE(w.kept_above());
             EXPECT_EQ(attention, told{true});
             w.window().focus();  // refused again: nothing more to tell
             w.settle();
             EXPECT_EQ(attention, told{true});
             w.refuse_activation(false);
             w.window().focus();
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused(); }));
             EXPECT_TRUE(w.settle_until([&] { return !w.kept_above(); }));
             EXPECT_EQ(attention, (told{true, false}));
         }},
        {"AWindowAskingForAttentionStopsWhenHidden",
         [](ContractWindow& w) {
             std::vector<bool> attention;
             if (!shown_with_the_focus_refused(w, attention)) GTEST_SKIP() << "the desktop grants every focus";
             w.window().hide();
             w.settle();
             EXPECT_EQ(attention, (told{true, false}));
         }},
        {"AShowAndFocusFromHiddenTellsThePageOnceItIsOnScreen",
         [](ContractWindow& w) {
             w.start_on_screen();
             w.window().hide();
             w.settle();
             w.window().show();
             w.window().focus();
             EXPECT_TRUE(w.settle_until([&] { return w.window().is_focused() && w.window().shown_for(); }));
             EXPECT_EQ(w.told_page(), (told{true, false, true}));
         }},
        {"HidingTellsThePageOnceThatItIsOffScreen",
         [](ContractWindow& w) {
             w.start_on_screen();
             w.window().hide();
             w.settle();
             EXPECT_FALSE(w.window().is_visible());
             EXPECT_FALSE(w.window().shown_for());
             EXPECT_EQ(w.told_page(), (told{true, false}));
         }},
        {"TheSystemCloseHidesWhileTheTrayIsTheWayBackElseEndsTheProgram",
         [](ContractWindow& w) {
             w.start_on_screen();
             w.system_close();
             EXPECT_FALSE(w.window().is_visible());
             int ends = 0;
             w.window().use_taskbar_instead_of_tray(true, [&] { ++ends; });
             w.window().show();
             w.system_close();
             EXPECT_EQ(ends, 1);
         }},
        {"IsListedInTheTaskbarOnlyWhileThereIsNoTray",
         [](ContractWindow& w) {
             w.start_on_screen();
             EXPECT_FALSE(w.listed_in_taskbar());
             w.window().use_taskbar_instead_of_tray(true, [] {});
             w.window().hide();
             w.window().show();
             EXPECT_TRUE(w.settle_until([&] { return w.listed_in_taskbar(); }));
             w.window().use_taskbar_instead_of_tray(false, [] {});
             w.window().hide();
             w.window().show();
             EXPECT_TRUE(w.settle_until([&] { return !w.listed_in_taskbar(); }));
         }},
        {"AWindowThePersonMovedComesBackWhereItWas",
         [](ContractWindow& w) {
             w.start_on_screen();
             const auto monitor = w.first_monitor();
             ASSERT_TRUE(monitor);
             const Point at{monitor->x + 40, monitor->y + 30};
             w.move_by_person(at);
             ASSERT_TRUE(w.settle_until([&] { return w.position() == at; }));
             w.window().hide();
             w.window().show();
             EXPECT_TRUE(w.settle_until([&] { return w.position() == at; }));
             EXPECT_EQ(w.position(), at);
         }},
        {"AWindowNotMovedIsCentredOnTheMonitorTheOtherWindowIsActiveOn",
         [](ContractWindow& w) {
             w.start_on_screen();
             const Rect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
             if (!w.set_desktop({{left, right}, Rect{2000, 100, 300, 200}, Point{10, 10}}))
                 GTEST_SKIP() << "one monitor";
             w.window().hide();
             w.window().show();
             const Point at = w.position();
             EXPECT_GT(at.x, right.x);
             EXPECT_LT(at.x, right.x + right.width / 2);
         }},
        {"AMovedWindowWhoseMonitorIsGoneIsCentredOnTheOneInUse",
         [](ContractWindow& w) {
             w.start_on_screen();
             const Rect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
             if (!w.set_desktop({{left, right}, std::nullopt, Point{2000, 10}})) GTEST_SKIP() << "one monitor";
             w.move_by_person({2000, 50});
             w.window().hide();
             ASSERT_TRUE(w.set_desktop({{left}, std::nullopt, Point{10, 10}}));
             w.window().show();
             EXPECT_LT(w.position().x, left.width);
         }},
        {"AMaximizedWindowIsLeftWhereItIs",
         [](ContractWindow& w) {
             w.start_on_screen();
             const Rect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
             if (!w.maximize() || !w.set_desktop({{left, right}, Rect{2000, 100, 300, 200}, std::nullopt}))
                 GTEST_SKIP() << "one monitor";
             const Point before = w.position();
             w.window().hide();
             w.window().show();
             EXPECT_EQ(w.position(), before);
         }},
    };
    return cases;
}

inline void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }
inline std::string window_case_name(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

}  // namespace zelo::testing
