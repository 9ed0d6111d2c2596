#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/window/native_window.h"
#include "host/window/placement.h"

namespace zelo {

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

struct MonitorInfo {
    std::string name;
    Rect rect;  // physical pixels
    double scale_factor;
};

// A window as its page's window operations see it: the queries and changes a page may ask for,
// besides what the host itself needs. Loop thread only.
class PageWindow : public NativeWindow {
public:
    // Queries.
    virtual double scale_factor() = 0;
    virtual Point inner_position() = 0;
    virtual Point outer_position() = 0;
    virtual Size inner_size() = 0;
    virtual Size outer_size() = 0;
    virtual bool is_fullscreen() = 0;
    virtual bool is_maximized() = 0;
    virtual bool is_decorated() = 0;
    virtual bool is_resizable() = 0;
    virtual bool is_maximizable() = 0;
    virtual bool is_minimizable() = 0;
    virtual bool is_closable() = 0;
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
    virtual void close() = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    virtual void set_size(Size size) = 0;
    virtual void set_position(Point position) = 0;
    // Starts the window manager's move loop from the pointer, if the primary button is still held.
    virtual void start_dragging() = 0;
};

}  // namespace zelo
