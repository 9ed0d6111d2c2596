/*
 * Checks how TaskbarFallback makes up for a missing tray: the window gets a taskbar entry, and
 * closing it ends the program. The tests report windows and tray changes to it, then compare the
 * window's recorded calls, the number of times the end callback ran and the text written to the
 * diagnostics.
 */
#include "host/window/taskbar_fallback.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/host/fakes.h"

namespace zelo {
namespace {

using testing::RecordingWindow;
using Calls = std::vector<std::string>;

struct TaskbarFallbackFixture : ::testing::Test {
    int ends = 0;
    std::ostringstream diagnostics;
    TaskbarFallback fallback{[this] { ++ends; }, diagnostics};
    RecordingWindow window;

    void close_window() {
        // With a tray there is no handler to run, and calling an empty std::function would throw.
        if (window.on_close) window.on_close();
    }
};

TEST_F(TaskbarFallbackFixture, WithATrayTheWindowHasNoTaskbarEntryAndClosingItEndsNothing) {
    // The entry is taken away before anything is known about the tray, so the fallback starts out
    // as if there were one.
    fallback.window_created(window);
    fallback.tray_availability_changed(true, &window);
    close_window();
    EXPECT_EQ(window.calls, (Calls{"no taskbar", "no taskbar"}));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(TaskbarFallbackFixture, WithoutATrayTheWindowKeepsATaskbarEntryAndClosingItEndsTheProgram) {
    fallback.window_created(window);
    fallback.tray_availability_changed(false, &window);
    EXPECT_EQ(window.calls, (Calls{"no taskbar", "taskbar"}));
    close_window();
    EXPECT_EQ(ends, 1);

    // A window made later (after the close command) follows the same rule.
    RecordingWindow later;
    fallback.window_created(later);
    EXPECT_EQ(later.calls, Calls{"taskbar"});

    // A tray that comes back takes the entry away again, and closing ends nothing.
    fallback.tray_availability_changed(true, &later);
    EXPECT_EQ(later.calls, (Calls{"taskbar", "no taskbar"}));
    ASSERT_FALSE(later.on_close);
}

TEST_F(TaskbarFallbackFixture, SaysOnceForEachLossOfTheTrayAndMakesNoWindow) {
    // Without a window the loss is still remembered for one made later. The second false is no new
    // loss; the true in between makes the last one count, so three reports write two lines.
    fallback.tray_availability_changed(false, nullptr);
    fallback.tray_availability_changed(false, nullptr);
    fallback.tray_availability_changed(true, nullptr);
    fallback.tray_availability_changed(false, nullptr);
    const std::string line =
        "No notification area for the tray icon: the window keeps a taskbar entry, and closing it ends Zelo Vay.\n";
    EXPECT_EQ(diagnostics.str(), line + line);
    fallback.window_created(window);
    EXPECT_EQ(window.calls, Calls{"taskbar"});
}

}  // namespace
}  // namespace zelo
