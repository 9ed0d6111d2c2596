#pragma once
#include <windows.h>

namespace zelo::win32 {

// What fills the main window's client area (the web view), told what becomes of the window.
class WindowContent {
public:
    virtual ~WindowContent() = default;
    virtual void fit_to(const RECT& client_area) = 0;
    // Shown and not minimized: whether the content is seen at all.
    virtual void set_visible(bool visible) = 0;
    virtual void window_moved() = 0;
    virtual void take_focus() = 0;
    // The window shows its page to the person from now on, or no longer does.
    virtual void tell_on_screen(bool on_screen) = 0;
};

}  // namespace zelo::win32
