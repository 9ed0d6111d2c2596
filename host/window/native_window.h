#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/window/placement.h"

namespace zelo {

class PageWindow;

// What the host itself does with its window: show it, bring it forward, hide it, and decide what
// closing it means. A new platform provides this first. Loop thread only.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual bool is_visible() = 0;
    virtual bool is_minimized() = 0;
    virtual bool is_focused() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Asks to make the window the active one. Falls back to asking the window manager directly,
    // once, when the plain request is refused.
    virtual void focus() = 0;
    // Shows the window, or brings a visible one to the front, above the other windows but without
    // taking the keyboard focus: someone is typing elsewhere. It stays above them until it takes
    // the focus or is hidden.
    virtual void show_without_focus() = 0;
    // How long the window has shown its page since it last came up before the person (mapped and
    // drawn, or raised): the page takes no key as an answer in its first moment from then
    // (see page_script.h). Nothing while it does not show it.
    virtual std::optional<std::chrono::milliseconds> shown_for() = 0;

    // With `enabled`, gives the window a taskbar entry and makes the close command run
    // `end_process` (or only hide the window while that is empty); without, the window has no
    // taskbar entry and closing it only hides it.
    virtual void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) = 0;
    // Told true when the desktop refused the window the focus, so that it waits above the others
    // for the person to come to it, and false once it is active or hidden: the tray shows its
    // attention picture meanwhile.
    virtual void on_needs_attention(std::function<void(bool needs_attention)> changed) = 0;
};

// Finds the host's windows by label.
class WindowDirectory {
public:
    virtual ~WindowDirectory() = default;
    // The window with this label, as the page's window operations reach it.
    virtual PageWindow* find(const std::string& label) = 0;
    // The main window; made anew, with a new page, should it ever have been destroyed.
    virtual NativeWindow& main_window() = 0;
};

}  // namespace zelo
