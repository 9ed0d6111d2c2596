#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/window/placement.h"

namespace zelo {

struct Size {
    int width, height;
};

struct MonitorInfo {
    std::string name;
    Rect rect;  // physical pixels
    double scale_factor;
};

// The window operations of one native window, as the platform carries them out. Loop thread only.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Queries.
    virtual double scale_factor() = 0;
    virtual Point inner_position() = 0;
    virtual Point outer_position() = 0;
    virtual Size inner_size() = 0;
    virtual Size outer_size() = 0;
    virtual bool is_fullscreen() = 0;
    virtual bool is_minimized() = 0;
    virtual bool is_maximized() = 0;
    virtual bool is_focused() = 0;
    virtual bool is_decorated() = 0;
    virtual bool is_resizable() = 0;
    virtual bool is_maximizable() = 0;
    virtual bool is_minimizable() = 0;
    virtual bool is_closable() = 0;
    virtual bool is_visible() = 0;
    virtual std::string title() = 0;
    virtual std::optional<MonitorInfo> current_monitor() = 0;
    virtual std::optional<MonitorInfo> primary_monitor() = 0;
    virtual std::vector<MonitorInfo> available_monitors() = 0;
    virtual std::optional<std::string> theme() = 0;  // "light", "dark", or none

    // Changes.
    virtual void request_user_attention(bool critical) = 0;
    virtual void set_resizable(bool resizable) = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void minimize() = 0;
    virtual void unminimize() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    virtual void set_size(Size size) = 0;
    virtual void set_position(Point position) = 0;
    // Asks to make the window the active one. Falls back to asking the window manager directly,
    // once, when the plain request is refused.
    virtual void focus() = 0;
    // Shows the window, or brings a visible one to the front, above the other windows but without
    // taking the keyboard focus: someone is typing elsewhere. It stays above them until it takes
    // the focus or is hidden.
    virtual void show_without_focus() = 0;
    // Starts the window manager's move loop from the pointer, if the primary button is still held.
    virtual void start_dragging() = 0;

    // With `enabled`, gives the window a taskbar entry and makes the close command run
    // `end_process`; without, the window has no taskbar entry and closing it only hides it.
    virtual void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) = 0;
};

// Finds the host's windows by label.
class WindowDirectory {
public:
    virtual ~WindowDirectory() = default;
    virtual NativeWindow* find(const std::string& label) = 0;
    // The main window; made anew, with a new page, should it ever have been destroyed.
    virtual NativeWindow& main_window() = 0;
};

}  // namespace zelo
