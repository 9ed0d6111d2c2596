/*
 * Drives TaskbarFallback with a clock moved by hand and a window that records its calls. The cases
 * announce that the tray is there or gone, then read the taskbar entry, what closing would do and
 * the text written to the diagnostics. A tray that was never there makes closing end the program
 * at once; one that was there and went away first leaves a minute.
 */
#include "host/window/taskbar_fallback.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/host/fakes.h"
#include "tests/host/window/clock_timer.h"

namespace zelo {
namespace {

using std::chrono::seconds;
using testing::ClockTimer;
using testing::RecordingWindow;
using Calls = std::vector<std::string>;

const std::string kNoTrayLine =
    "No notification area for the tray icon: the window keeps a taskbar entry, and closing it ends Zelo Vay.\n";
const std::string kTrayGoneLine =
    "No notification area for the tray icon: the window keeps a taskbar entry; closing it hides it while one may "
    "still come back, and ends Zelo Vay once there has been none for a minute.\n";
const std::string kMinuteOverLine =
    "The notification area has not come back for a minute: closing the window now ends Zelo Vay.\n";

struct TaskbarFallbackFixture : ::testing::Test {
    int ends = 0;
    std::ostringstream diagnostics;
    ClockTimer timer;
    RecordingWindow window;
    // Read through the lambda at each call, so a case can swap the window or set null after the
    // fallback is built.
    NativeWindow* main = &window;
    // Declared last because it is built from the members above and must be destroyed before them.
    TaskbarFallback fallback{[this] { ++ends; }, [this] { return main; }, timer, diagnostics};

    // What the close command does now: hides the window, or ends the program.
    std::string close_window() {
        // An empty on_close stands for a close that only hides the window.
        if (!window.on_close) return "hides";
        window.on_close();
        return "ends";
    }
    // Looks at the latest call only, and needs at least one: back() on an empty vector is
    // undefined.
    bool has_taskbar_entry() const { return window.calls.back() == "taskbar"; }
};

TEST_F(TaskbarFallbackFixture, WithATrayTheWindowHasNoTaskbarEntryAndClosingItOnlyHidesIt) {
    fallback.window_created(window);
    fallback.tray_availability_changed(true);
    // The first entry comes from window_created, before any news of the tray; the second from the
    // news itself.
    EXPECT_EQ(window.calls, (Calls{"no taskbar", "no taskbar"}));
    EXPECT_EQ(close_window(), "hides");
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(TaskbarFallbackFixture, WithoutATrayFromTheStartTheWindowKeepsATaskbarEntryAndClosingItEndsTheProgram) {
    fallback.window_created(window);
    fallback.tray_availability_changed(false);
    EXPECT_EQ(window.calls, (Calls{"no taskbar", "taskbar"}));
    EXPECT_EQ(close_window(), "ends");
    EXPECT_EQ(diagnostics.str(), kNoTrayLine);

    // A window made later (after the close command) follows the same rule.
    RecordingWindow later;
    // Swapped first, so that the tray news further down reaches the new window.
    main = &later;
    fallback.window_created(later);
    EXPECT_EQ(later.calls, Calls{"taskbar"});
    ASSERT_TRUE(later.on_close);

    // A tray that comes later takes the entry away again, and closing only hides the window.
    fallback.tray_availability_changed(true);
    EXPECT_EQ(later.calls, (Calls{"taskbar", "no taskbar"}));
    EXPECT_FALSE(later.on_close);
}

TEST_F(TaskbarFallbackFixture, ATrayThatGoesAwayLeavesAMinuteInWhichClosingOnlyHidesTheWindow) {
    fallback.window_created(window);
    fallback.tray_availability_changed(true);
    fallback.tray_availability_changed(false);
    EXPECT_TRUE(has_taskbar_entry());
    EXPECT_EQ(close_window(), "hides");
    timer.advance(seconds(59));
    EXPECT_EQ(close_window(), "hides");
    EXPECT_EQ(diagnostics.str(), kTrayGoneLine);
    timer.advance(seconds(1));
    EXPECT_TRUE(has_taskbar_entry());
    EXPECT_EQ(close_window(), "ends");
    EXPECT_EQ(diagnostics.str(), kTrayGoneLine + kMinuteOverLine);
}

TEST_F(TaskbarFallbackFixture, ATrayBackWithinTheMinuteStartsTheNextLossAMinuteOfItsOwn) {
    fallback.window_created(window);
    fallback.tray_availability_changed(true);
    fallback.tray_availability_changed(false);
    timer.advance(seconds(5));
    fallback.tray_availability_changed(true);  // the panel is back
    EXPECT_FALSE(has_taskbar_entry());
    timer.advance(seconds(50));
    fallback.tray_availability_changed(false);  // and restarts again
    // With the first loss at 0 s, the tray is back at 5 s and lost again at 55 s. This step
    // reaches 65 s, past the first minute's end at 60 s; the next reaches 115 s, where the second
    // minute ends.
    timer.advance(seconds(10));                 // the first loss's minute is over, not this one's
    EXPECT_EQ(close_window(), "hides");
    timer.advance(seconds(50));
    EXPECT_EQ(close_window(), "ends");
    EXPECT_EQ(diagnostics.str(), kTrayGoneLine + kTrayGoneLine + kMinuteOverLine);
}

TEST_F(TaskbarFallbackFixture, WithNoWindowNothingIsMadeAndTheMinuteStillCounts) {
    main = nullptr;
    fallback.tray_availability_changed(true);
    fallback.tray_availability_changed(false);
    timer.advance(seconds(60));
    main = &window;
    fallback.window_created(window);
    // One call only: the tray came and went while there was no window to tell.
    EXPECT_EQ(window.calls, Calls{"taskbar"});
    EXPECT_EQ(close_window(), "ends");
    EXPECT_EQ(diagnostics.str(), kTrayGoneLine + kMinuteOverLine);
}

}  // namespace
}  // namespace zelo
