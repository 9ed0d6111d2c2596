/*
 * Answers how long ago the last input came, asking GNOME's idle monitor over the session bus first
 * and the X server second. Each query carries its reply through the asynchronous call in a heap
 * object. Without a bus the reply runs before query returns, otherwise later from the main loop.
 */
#include "host/gtk/desktop/desktop_idle_time.h"

#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>

#include "host/base/guard.h"

namespace zelo::gtk {
namespace {

constexpr const char* kMonitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
// The monitor answers at once when it runs; a stuck one must not hold the reminder back long.
constexpr int kMonitorTimeoutMs = 300;

struct PendingQuery {
    DesktopIdleTime* self;  // alive unless the query is cancelled
    InputIdleTime::Reply reply;
};

}  // namespace

std::optional<milliseconds> x_server_idle_time() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return std::nullopt;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(xdisplay, &event_base, &error_base)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<milliseconds> idle;
    // A failed query leaves idle empty rather than zero, which would read as input just now.
    if (XScreenSaverQueryInfo(xdisplay, DefaultRootWindow(xdisplay), info)) idle = milliseconds(info->idle);
    XFree(info);
    return idle;
}

DesktopIdleTime::DesktopIdleTime()
    : bus_(adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))), cancellable_(adopt(g_cancellable_new())) {}

// A call in flight still finishes after this, with a cancelled error, by which on_monitor_reply
// knows not to touch the object.
DesktopIdleTime::~DesktopIdleTime() { g_cancellable_cancel(cancellable_.get()); }

void DesktopIdleTime::query(Reply reply) {
    if (!bus_) return reply(checked_x_server_idle_time());
    // With no monitor running the call fails instead of starting one; that failure, like a
    // timeout, sends on_monitor_reply to the X server.
    g_dbus_connection_call(bus_.get(), kMonitorName, kMonitorPath, kMonitorName, "GetIdletime", nullptr,
                           G_VARIANT_TYPE("(t)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kMonitorTimeoutMs,
                           cancellable_.get(), on_monitor_reply, new PendingQuery{this, std::move(reply)});
}

std::optional<milliseconds> DesktopIdleTime::checked_x_server_idle_time() {
    // The check keeps its state between queries, so every X server reading has to pass through
    // this one member.
    return x_server_check_.check(x_server_idle_time(), StuckIdleCheck::Clock::now());
}

void DesktopIdleTime::on_monitor_reply(GObject* bus, GAsyncResult* result, gpointer data) {
    // Owned from the first line, so the query is freed on the cancelled path too.
    std::unique_ptr<PendingQuery> pending(static_cast<PendingQuery*>(data));
    GErrorHolder error;
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out());
    // Cancelled: the program is ending.
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    std::optional<milliseconds> idle;
    if (answer) {
        guint64 ms = 0;
        g_variant_get(answer, "(t)", &ms);
        g_variant_unref(answer);
        idle = milliseconds(ms);
    } else {
        idle = pending->self->checked_x_server_idle_time();
    }
    run_guarded("idle time", [&] { pending->reply(idle); });
}

}  // namespace zelo::gtk
