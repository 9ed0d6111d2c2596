// Where the keyboard focus goes as the main window and its web view come on screen: the web
// view's part against fakes of its interfaces, in a real window (hence on a display).
#include <gtest/gtest.h>

#include <memory>

#include "host/win32/webview/web_view_page.h"
#include "tests/host/fakes.h"
#include "tests/host/win32/webview/fake_webview2.h"

namespace zelo::win32 {
namespace {

using namespace zelo::win32::testing;

class WebViewFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_TRUE(window && other);
        controller.own_window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, window,
                                                nullptr, nullptr, nullptr);
        environment.controller = &controller;
        page = std::make_unique<WebViewPage>(
            window, ComPtr<ICoreWebView2Environment>(&environment),
            WebViewPage::Setup{.window_label = "main", .page = "index.html", .assets = {}, .bridge = bridge});
        controller.view.script_added->Invoke(S_OK, L"id");
    }
    void TearDown() override {
        page.reset();
        DestroyWindow(window);
        DestroyWindow(other);
    }
    void lay_out() {
        FakeMessageArgs shown(L"zelo://localhost/", LR"({"channel":"zeloPageShown","text":""})");
        ASSERT_EQ(controller.view.message_received->Invoke(&controller.view, &shown), S_OK);
    }
    // As the main window does: shown with the focus, WM_SETFOCUS comes before the window tells
    // its content it is seen (WM_WINDOWPOSCHANGED).
    void show_with_focus() {
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetFocus(window);
        page->take_focus();
        page->set_visible(true);
    }

    zelo::testing::ManualLoop loop;
    TaskRunner tasks{1};
    Bridge bridge{loop, tasks};
    FakeEnvironment environment;
    FakeController controller;
    std::unique_ptr<WebViewPage> page;
    HWND window = nullptr, other = nullptr;
};

TEST_F(WebViewFocusTest, AWindowFocusedBeforeItsPageIsLaidOutPutsTheFocusInOnceTheWebViewIsVisible) {
    show_with_focus();
    ASSERT_EQ(GetFocus(), window);
    EXPECT_EQ(controller.focus_moves, 0) << "the web view is hidden until its page is laid out";
    lay_out();
    EXPECT_EQ(controller.focus_moves, 1);
    EXPECT_EQ(GetFocus(), controller.own_window);
}

TEST_F(WebViewFocusTest, AWindowThatComesOnScreenWithTheFocusPutsItInOnceItIsSeen) {
    lay_out();
    EXPECT_EQ(controller.focus_moves, 0);
    page->take_focus();  // a focus while the window is hidden does not count
    EXPECT_EQ(controller.focus_moves, 0);
    show_with_focus();
    EXPECT_EQ(controller.focus_moves, 1);
    EXPECT_EQ(GetFocus(), controller.own_window);
    page->set_visible(true);  // moved, say: the focus is in the web view already
    EXPECT_EQ(controller.focus_moves, 1);
}

TEST_F(WebViewFocusTest, AWindowSeenWithoutTheFocusLeavesItWhereItIs) {
    lay_out();
    SetForegroundWindow(other);
    SetFocus(other);
    ShowWindow(window, SW_SHOWNA);
    page->set_visible(true);
    EXPECT_EQ(controller.focus_moves, 0);
}

}  // namespace
}  // namespace zelo::win32
