#pragma once
#include <gio/gio.h>

#include <functional>
#include <memory>

#include "host/gtk/signal_connection.h"

namespace zelo::gtk {

// Follows GNOME's own Do Not Disturb switch, "show-banners" false in the GSettings schema
// "org.gnome.desktop.notifications", read straight from the desktop's settings (dconf). The
// desktop portals do not pass that key on, so outside a sandbox this is the way to see it.
class GnomeDoNotDisturbWatch {
public:
    // A watch when the schema with its key is installed, none otherwise. `on_change` is told the
    // first state when it is on, then each change, on the loop thread.
    static std::unique_ptr<GnomeDoNotDisturbWatch> start(std::function<void(bool do_not_disturb)> on_change);

    GnomeDoNotDisturbWatch(GSettings* settings, std::function<void(bool)> on_change);
    GnomeDoNotDisturbWatch(const GnomeDoNotDisturbWatch&) = delete;
    GnomeDoNotDisturbWatch& operator=(const GnomeDoNotDisturbWatch&) = delete;

private:
    void on_changed(GSettings*, const char* key);
    void check();

    std::function<void(bool)> on_change_;
    GObjectPtr<GSettings> settings_;
    SignalConnection changed_;
    bool do_not_disturb_ = false;
};

}  // namespace zelo::gtk
