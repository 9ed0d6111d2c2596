#pragma once
#include <windows.h>

#include <functional>
#include <optional>

namespace zelo::win32 {

// A window that never shows, owned by the thread that makes it, whose messages go to a handler:
// how the loop, the timer, the tray and the single-instance claim are woken on the loop thread,
// and the main window's owner, which keeps it off the taskbar.
// A message-only window sees messages sent to it alone; a top-level one also sees the messages
// broadcast to every top-level window (such as the notification area's "TaskbarCreated").
class HiddenWindow {
public:
    enum class Kind { MessageOnly, TopLevel };
    // The answer to a message, or nothing to leave it to the system's default handling.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

    // Ends the process when the window cannot be made: nothing runs without it.
    HiddenWindow(const wchar_t* class_name, Kind kind, Handler handler);
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    Handler handler_;
    HWND window_ = nullptr;
};

}  // namespace zelo::win32
