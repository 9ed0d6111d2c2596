// The window contract on the real Win32 main window, its messages handled as the program's loop
// handles them, with a content that records what the page is told.
#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>

#include "host/win32/window/main_window.h"
#include "src/app_config.h"
#include "tests/host/window/window_contract.h"

namespace zelo::win32 {
namespace {

using testing::ContractWindow;
using testing::WindowCase;

struct RecordingContent final : WindowContent {
    void fit_to(const RECT&) override {}
    void set_visible(bool) override {}
    void window_moved() override {}
    void take_focus() override {}
    void tell_on_screen(bool now) override { told.push_back(now); }
    std::vector<bool> told;
};

class Win32Window final : public ContractWindow {
public:
    Win32Window() = default;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;
    ~Win32Window() override {
        if (main_) main_->set_content(nullptr);
    }

    void start(bool focused) override {
        main_ = std::make_unique<MainWindow>(app_config().windows.front(), icon_, colors_);
        main_->set_content(&content_);
        main_->reveal_when_page_shown(focused);
    }
    NativeWindow& window() override { return *main_; }
    void hold_reveal() override { main_->hold_reveal(); }
    void release_reveal() override { main_->release_reveal(); }
    void page_laid_out() override { main_->page_shown(); }
    void settle() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    bool settle_until(const std::function<bool()>& done) override {
        const milliseconds give_up = now() + milliseconds{30000};
        for (;;) {
            settle();
            if (done()) return true;
            if (now() > give_up) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    void let_pass(milliseconds time) override {
        const milliseconds until = now() + time;
        while (now() < until) {
            settle();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>((until - now()).count()) + 1, QS_ALLINPUT);
        }
    }
    milliseconds now() override { return milliseconds{GetTickCount64()}; }
    void system_close() override { SendMessageW(main_->handle(), WM_CLOSE, 0, 0); }
    // The page's own move counts as the person's.
    void move_by_person(Point at) override { main_->set_position(at); }
    Point position() override { return main_->outer_position(); }
    bool kept_above() override { return GetWindowLongPtrW(main_->handle(), GWL_EXSTYLE) & WS_EX_TOPMOST; }
    // The taskbar lists a window that has no owner, or one with WS_EX_APPWINDOW.
    bool listed_in_taskbar() override {
        return !GetWindow(main_->handle(), GW_OWNER) ||
               (GetWindowLongPtrW(main_->handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    }
    std::vector<bool> told_page() override { return content_.told; }
    bool refuse_activation(bool refuse) override {
        main_->ask_foreground_through(refuse ? +[](HWND) -> BOOL { return FALSE; } : SetForegroundWindow);
        return true;
    }
    std::optional<Rect> first_monitor() override {
        const auto monitor = main_->current_monitor();
        if (!monitor) return std::nullopt;
        return monitor->rect;
    }

private:
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(size_t{32} * 32 * 4, 0x80);
    IconImage icon_{32, 32, pixels_};
    ColorPreference colors_;
    RecordingContent content_;
    std::unique_ptr<MainWindow> main_;
};

// As the program runs it: per-monitor DPI aware, with COM for the taskbar-list service.
class Win32WindowContract : public ::testing::TestWithParam<WindowCase> {
protected:
    static void SetUpTestSuite() { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_P(Win32WindowContract, Holds) {
    Win32Window window;
    GetParam().run(window);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32WindowContract, ::testing::ValuesIn(testing::window_contract()),
                         testing::window_case_name);

}  // namespace
}  // namespace zelo::win32
