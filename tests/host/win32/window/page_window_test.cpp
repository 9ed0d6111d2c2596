// The main window as its page's window operations and its coming forward reach it, through the
// real Win32 calls.
#include <gtest/gtest.h>

#include <objbase.h>

#include <ostream>
#include <vector>

#include "host/win32/window/main_window.h"
#include "host/win32/window/persons_desktop.h"
#include "host/window/window_ops.h"
#include "src/app_config.h"

namespace zelo {
// GoogleTest finds this through the argument's namespace, so it has to be in the same one as Rect.
// A failed comparison then reads like 700x300+30+40 instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* out) { *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y; }
}  // namespace zelo

namespace zelo::win32 {
namespace {

const WindowOptions& kMain = app_config().windows.front();

// The window found by its label, as the page's window operations find it.
struct OneWindow final : WindowDirectory {
    explicit OneWindow(MainWindow& window) : window(window) {}
    // A label other than the window's own gives null, the directory's way of saying that there is
    // no such window.
    PageWindow* find(const std::string& label) override { return label == window.label() ? &window : nullptr; }
    NativeWindow& main_window() override { return window; }
    MainWindow& window;
};

class PageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The window is made hidden, so it is shown here and each test begins with it on screen.
        window().show();
    }
    void TearDown() override { CoUninitialize(); }

    MainWindow& window() { return main; }

    // Runs a window operation as the page asks for it, and what it answered.
    Answer call(const std::string& operation, Json value = nullptr) {
        Json args{{"label", window().label()}};
        // A null value means the operation takes none, and the key is then left out altogether
        // instead of being sent as null.
        if (!value.is_null()) args["value"] = std::move(value);
        // Starts as a failure, so an operation that never answers is not mistaken for one that
        // succeeded.
        Answer answer = Answer::failure("no answer");
        // The callback writes to a local of this function, so the answer has to arrive during the
        // call or the pumping after it.
        service.handle(operation, args, {window().label()}, [&](Answer a) { answer = std::move(a); });
        pump();
        return answer;
    }
    // Handles what the calls above posted to the window.
    static void pump() {
        // With no window given, PeekMessageW takes the messages of every window on this thread,
        // and the loop ends as soon as the queue is empty.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    Rect work_area() {
        MONITORINFO info{};
        // GetMonitorInfoW reads the structure's size from this field and fails if it is not set
        // beforehand.
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(window().handle(), MONITOR_DEFAULTTONEAREST), &info);
        // Win32 gives the edges and Rect wants a size: edges 0, 0, 1920, 1040 become a width of
        // 1920 and a height of 1040.
        return {info.rcWork.left, info.rcWork.top, info.rcWork.right - info.rcWork.left,
                info.rcWork.bottom - info.rcWork.top};
    }
    Rect outer() {
        const Point at = window().outer_position();
        const Size size = window().outer_size();
        return {at.x, at.y, size.width, size.height};
    }

    // The members below build on one another in this order: the icon on the pixels, the window on
    // the icon and the colours, the directory on the window, and the service on the directory.
    // Moving one up would hand it something not yet constructed.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{32} * 32 * 4, 0x80);
    IconImage icon{32, 32, pixels};
    ColorPreference colors;
    MainWindow main{kMain, icon, colors};
    OneWindow windows{main};
    WindowService service{windows};
};

TEST_F(PageWindowTest, MaximizeToggleFillsTheWorkAreaAndRestoresThePlaceAndSize) {
    // Taken before the first toggle, so that the last check can prove that both place and size
    // came back.
    const Rect before = outer();
    ASSERT_TRUE(call("toggleMaximize").ok);
    EXPECT_TRUE(call("isMaximized").value.get<bool>());
    // What shows is the client area, the whole work area: the system puts the edges it resizes
    // by beyond the monitor, as with every maximized window.
    const Point at = window().inner_position();
    const Size size = window().inner_size();
    EXPECT_EQ((Rect{at.x, at.y, size.width, size.height}), work_area());

    call("toggleMaximize");
    EXPECT_FALSE(call("isMaximized").value.get<bool>());
    EXPECT_EQ(outer(), before);
}

TEST_F(PageWindowTest, ChangesThePageAsksForReachTheWindow) {
    call("setPosition", {{"x", 30}, {"y", 40}});
    call("setSize", {{"width", 700}, {"height", 300}});
    // The numbers asked for are those of the outer rectangle. The inner position matches it too,
    // because the frameless window has no border to shift the client area.
    EXPECT_EQ(outer(), (Rect{30, 40, 700, 300}));
    EXPECT_EQ(call("innerPosition").value, (Json{{"x", 30}, {"y", 40}}));

    // A size beyond the monitor is cut to it.
    call("setSize", {{"width", 32767}, {"height", 32767}});
    // The limit is taken from the service's own answer about the monitor, so the check holds at
    // whatever resolution the test runs.
    const Json monitor = call("currentMonitor").value;
    EXPECT_EQ(call("outerSize").value, monitor["size"]);

    call("setAlwaysOnTop", true);
    // Reads the style from the system, not from the window object, so it proves that the change
    // really reached Win32.
    EXPECT_TRUE(GetWindowLongPtrW(window().handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    call("setAlwaysOnTop", false);
    EXPECT_FALSE(GetWindowLongPtrW(window().handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    call("minimize");
    EXPECT_TRUE(call("isMinimized").value.get<bool>());
    call("unminimize");
    EXPECT_FALSE(call("isMinimized").value.get<bool>());

    call("setResizable", false);
    EXPECT_FALSE(call("isResizable").value.get<bool>());
    call("internalToggleMaximize");  // the drag handle's double click leaves a fixed window alone
    EXPECT_FALSE(call("isMaximized").value.get<bool>());
}

TEST_F(PageWindowTest, HideAndCloseOnlyHideTheWindowAndUnknownOperationsAreRefused) {
    for (const char* operation : {"hide", "close"}) {
        // Shown anew on each turn, because the operation before has left the window hidden and the
        // next check would pass without anything being done.
        window().show();
        ASSERT_TRUE(call(operation).ok) << operation;
        EXPECT_FALSE(window().is_visible()) << operation;
        EXPECT_TRUE(IsWindow(window().handle())) << operation;
    }
    // A refused operation still gets an answer: not ok, with the refusal text for that operation
    // as its value, so the page is not left waiting.
    const Answer refused = call("setIgnoreCursorEvents", true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, WindowService::refusal("setIgnoreCursorEvents"));
}

// No button is pressed during the test, so the request is answered as a success but starts
// nothing: the window stays in place and no window on this thread has captured the mouse.
TEST_F(PageWindowTest, DraggingStartsOnlyWhileThePrimaryButtonIsHeld) {
    const Rect before = outer();
    ASSERT_TRUE(call("startDragging").ok);
    EXPECT_EQ(outer(), before);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PageWindowTest, TheDesktopIsReadWithItsMonitorsAndPointerButNotTheProgramsOwnWindow) {
    // Puts the program's own window in front on purpose: it must then be left out, so the active
    // window reads as none.
    SetForegroundWindow(window().handle());
    ASSERT_TRUE(SetCursorPos(100, 200));
    const PersonsDesktop desktop = read_persons_desktop();
    // The test expects a desktop with exactly one monitor, which is also why the window's own
    // monitor can be compared with the first in the list.
    ASSERT_EQ(desktop.monitors.size(), 1u);
    EXPECT_EQ(desktop.monitors.front(), window().current_monitor()->rect);
    EXPECT_FALSE(desktop.active_window);
    ASSERT_TRUE(desktop.pointer);
    EXPECT_EQ(desktop.pointer->x, 100);
    EXPECT_EQ(desktop.pointer->y, 200);
}

TEST_F(PageWindowTest, ComingForwardKeepsAPlaceOnTheMonitorAndCentresAWindowLeftOffEveryMonitor) {
    const Rect monitor = window().current_monitor()->rect;
    // Worked out before the window is moved, from its size at that time; both checks of the
    // centred place use it.
    const Point centred = centred_position(monitor, outer().width, outer().height);

    call("setPosition", {{"x", 40}, {"y", 30}});
    window().hide();
    window().show();
    EXPECT_EQ(window().outer_position().x, 40);

    // Where a monitor that has gone was.
    call("setPosition", {{"x", monitor.x + monitor.width + 500}, {"y", 30}});
    // Moving the window does not bring it back by itself; the place is looked at again when it is
    // shown, hence the hide and show. On a monitor 1920 wide starting at 0 the window was put at x
    // 2420, wholly past the edge.
    window().hide();
    window().show();
    EXPECT_EQ(window().outer_position().x, centred.x);
    EXPECT_EQ(window().outer_position().y, centred.y);
    // Coming back changes the place only: the width is still 600 logical units, 900 pixels at a
    // scale of 1.5.
    EXPECT_EQ(outer().width, static_cast<int>(600 * window().scale_factor()));
}

}  // namespace
}  // namespace zelo::win32
