/*
 * Runs show_main_window against a scripted window and checks which requests reach it, and in what
 * order. ScriptedWindows holds the window's state and the log; its inner window answers state
 * queries from the one and writes requests to the other. The tests cover a call on the thread that
 * made the loop, a call from a worker whose requests wait until the loop is drained, and a loop
 * that takes no more work, where the process must end.
 */
#include "host/show_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "fakes.h"

namespace zelo {
namespace {

struct StateWindow {
    bool visible, minimized, focused;
};

// Records the order of requests against a window with a given state.
class ScriptedWindows final : public WindowDirectory {
public:
    explicit ScriptedWindows(StateWindow state) : state_(state) {}
    std::vector<std::string> log;
    int created = 0;

    // Finds nothing under any name, so the window can be reached only through main_window().
    NativeWindow* find(const std::string&) override { return nullptr; }
    NativeWindow& main_window() override { return window_; }

private:
    StateWindow state_;
    struct W : NativeWindow {
        explicit W(ScriptedWindows* o) : owner(o) {}
        // Points back at the enclosing object, whose state and log the window uses. A copied or
        // moved ScriptedWindows would still point at the original, so use it in place.
        ScriptedWindows* owner;
        double scale_factor() override { return 1; }
        Point inner_position() override { return {}; }
        Point outer_position() override { return {}; }
        Size inner_size() override { return {}; }
        Size outer_size() override { return {}; }
        bool is_fullscreen() override { return false; }
        bool is_minimized() override { return owner->state_.minimized; }
        bool is_maximized() override { return false; }
        bool is_focused() override { return owner->state_.focused; }
        bool is_decorated() override { return false; }
        bool is_resizable() override { return true; }
        bool is_maximizable() override { return true; }
        bool is_minimizable() override { return true; }
        bool is_closable() override { return true; }
        bool is_visible() override { return owner->state_.visible; }
        std::string title() override { return {}; }
        std::optional<MonitorInfo> current_monitor() override { return {}; }
        std::optional<MonitorInfo> primary_monitor() override { return {}; }
        std::vector<MonitorInfo> available_monitors() override { return {}; }
        std::optional<std::string> theme() override { return {}; }
        void request_user_attention(bool) override {}
        void set_resizable(bool) override {}
        void maximize() override {}
        void unmaximize() override {}
        void minimize() override {}
        void unminimize() override {}
        // Changes the state as well as the log, so an is_visible() query after the request answers
        // true. The hidden case depends on this: it expects a focus to follow the show, and focus
        // is for visible windows.
        void show() override { owner->log.push_back("show"), owner->state_.visible = true; }
        void hide() override {}
        void close() override {}
        void set_always_on_top(bool) override {}
        void set_size(Size) override {}
        void set_position(Point) override {}
        void focus() override { owner->log.push_back("focus"); }
        void start_dragging() override {}
    } window_{this};
};

TEST(ShowMainWindow, ShowsIfHiddenThenFocusesOnlyAVisibleUnminimizedInactiveWindow) {
    struct Case {
        const char* name;
        StateWindow state;
        std::vector<std::string> expected;
    };
    // A minimized window gets no request at all, even though it counts as visible here.
    const Case cases[] = {
        {"hidden", {false, false, false}, {"show", "focus"}},
        {"visible behind others", {true, false, false}, {"focus"}},
        {"already in front", {true, false, true}, {}},
        {"minimized", {true, true, false}, {}},
    };
    for (const auto& c : cases) {
        testing::ManualLoop loop;
        // A fresh directory for each case, since show() alters the state and the log only grows.
        ScriptedWindows windows(c.state);
        show_main_window(loop, windows);
        EXPECT_EQ(windows.log, c.expected) << c.name;
    }
}

TEST(ShowMainWindow, FromAWorkerBothRequestsArePostedInOrder) {
    testing::ManualLoop loop;
    ScriptedWindows windows({false, false, false});
    std::thread worker([&] { show_main_window(loop, windows); });
    worker.join();
    // The worker has finished by now, so an empty log proves that it only posted its requests and
    // did not touch the window from its own thread.
    EXPECT_TRUE(windows.log.empty());
    loop.drain();
    EXPECT_EQ(windows.log, (std::vector<std::string>{"show", "focus"}));
}

// GoogleTest runs suites whose names end in DeathTest before the others, which matters because the
// test above starts a thread.
TEST(ShowMainWindowDeathTest, EndsTheProcessWhenTheLoopTakesNoMoreWork) {
    // The block runs in a child process, which must exit with EXIT_FAILURE and print text matching
    // the pattern. If show_main_window returned, the block would run to its end and the test would
    // fail.
    EXPECT_EXIT(
        {
            testing::ManualLoop loop;
            loop.accepting_ = false;
            ScriptedWindows windows({false, false, false});
            std::thread([&] { show_main_window(loop, windows); }).join();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "Cannot show window\\. the event loop has ended");
}

}  // namespace
}  // namespace zelo
