/*
 * Makes an invisible window and routes its messages to one handler. The object's address travels
 * through CreateWindowExW into the window's user data, where the static procedure finds it for
 * later messages. The object must therefore stay at one address for as long as the window lives.
 */
#include "host/win32/loop/hidden_window.h"

#include "host/base/fatal.h"
#include "host/base/guard.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {

HiddenWindow::HiddenWindow(const wchar_t* class_name, Kind kind, Handler handler) : handler_(std::move(handler)) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    // Registered once per process; a later window of the class finds it there.
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        fatal("building the application failed:", "cannot register a window class: " + error_text(GetLastError()));
    window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, kind == Kind::MessageOnly ? HWND_MESSAGE : nullptr,
                              nullptr, window_class.hInstance, this);
    if (!window_) fatal("building the application failed:", "cannot make a window: " + error_text(GetLastError()));
}

HiddenWindow::~HiddenWindow() {
    // DestroyWindow sends messages of its own, such as WM_DESTROY; with the pointer cleared first
    // they get default handling and do not reach a handler whose owner is being torn down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK HiddenWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<HiddenWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Null for a message that comes before WM_NCCREATE, such as WM_GETMINMAXINFO, and once the
    // destructor has cleared it.
    auto* self = reinterpret_cast<HiddenWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::optional<LRESULT> answer;
    // Messages sent during CreateWindowExW arrive here while window_ is still null, so a handler
    // cannot rely on handle() for them.
    if (self && self->handler_)
        run_guarded("a window message", [&] { answer = self->handler_(message, wparam, lparam); });
    return answer ? *answer : DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zelo::win32
