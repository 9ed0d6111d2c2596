/*
 * Checks that show_main_window shows a hidden window and focuses it, and leaves a minimized or
 * already focused one alone. Each window starts in a given state and records the requests made of
 * it. Called on the test's own thread the requests happen at once; called from a worker they wait
 * in the ManualLoop until drain().
 */
#include "host/window/show_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/host/fakes.h"

namespace zelo {
namespace {

struct WindowState {
    bool visible, minimized, focused;
};

testing::OneWindow windows_in(WindowState state) {
    testing::OneWindow windows;
    windows.window.visible = state.visible;
    windows.window.minimized = state.minimized;
    windows.window.focused = state.focused;
    return windows;
}

TEST(ShowMainWindow, ShowsIfHiddenThenFocusesOnlyAVisibleUnminimizedInactiveWindow) {
    struct Case {
        const char* name;
        WindowState state;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"hidden", {false, false, false}, {"show", "focus"}},
        {"visible behind others", {true, false, false}, {"focus"}},
        {"already in front", {true, false, true}, {}},
        {"minimized", {true, true, false}, {}},
    };
    for (const auto& c : cases) {
        testing::ManualLoop loop;
        auto windows = windows_in(c.state);
        show_main_window(loop, windows);
        EXPECT_EQ(windows.window.calls, c.expected) << c.name;
    }
}

TEST(ShowMainWindow, FromAWorkerBothRequestsArePostedInOrder) {
    testing::ManualLoop loop;
    auto windows = windows_in({false, false, false});
    std::thread worker([&] { show_main_window(loop, windows); });
    worker.join();
    EXPECT_TRUE(windows.window.calls.empty());
    loop.drain();
    EXPECT_EQ(windows.window.calls, (std::vector<std::string>{"show", "focus"}));
}

TEST(ShowMainWindowDeathTest, EndsTheProcessWhenTheLoopTakesNoMoreWork) {
    // The block runs in a child process, so its exit does not end the test program. The text is a
    // regular expression matched against the child's error output, hence the escaped dot. The call
    // comes from a worker because that is the case in which the loop has to accept posted work.
    EXPECT_EXIT(
        {
            testing::ManualLoop loop;
            loop.accepting_ = false;
            auto windows = windows_in({false, false, false});
            std::thread([&] { show_main_window(loop, windows); }).join();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "Cannot show window\\. the event loop has ended");
}

}  // namespace
}  // namespace zelo
