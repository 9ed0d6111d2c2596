#pragma once
#include <gio/gio.h>

#include "host/freedesktop/stuck_idle_check.h"
#include "host/gtk/gobject_ptr.h"
#include "host/window/input_idle.h"

namespace zelo::gtk {

// The desktop's input idle time: GNOME's idle monitor on the session bus where it runs (under
// Wayland it alone sees every input), otherwise the X server's screen-saver idle time, unless
// that is stuck at zero (then, or without the screen-saver extension, as under sway's XWayland,
// the desktop cannot say).
class DesktopIdleTime final : public InputIdleTime {
public:
    DesktopIdleTime();
    ~DesktopIdleTime() override;
    DesktopIdleTime(const DesktopIdleTime&) = delete;
    DesktopIdleTime& operator=(const DesktopIdleTime&) = delete;

    void query(Reply reply) override;

private:
    static void on_monitor_reply(GObject* bus, GAsyncResult* result, gpointer data);
    std::optional<milliseconds> checked_x_server_idle_time();

    GObjectPtr<GDBusConnection> bus_;
    GObjectPtr<GCancellable> cancellable_;
    StuckIdleCheck x_server_check_;
};

// The X server's time since the last input; none off X11 or without the screen-saver extension.
std::optional<milliseconds> x_server_idle_time();

}  // namespace zelo::gtk
