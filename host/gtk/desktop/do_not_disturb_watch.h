#pragma once
#include <functional>
#include <memory>

#include "host/gtk/desktop/gnome_do_not_disturb_watch.h"
#include "host/gtk/desktop/portal_do_not_disturb_watch.h"

namespace zelo::gtk {

// GNOME's Do Not Disturb, from where this run can see it: inside a sandbox only the Settings
// portal tells it; outside, GNOME's own setting does (the portals in use do not pass it on), and
// the portal is asked as well, for portals that do. On while either says so.
class DoNotDisturbWatch {
public:
    // `on_change` is told each change, on the loop thread.
    explicit DoNotDisturbWatch(std::function<void(bool do_not_disturb)> on_change);

private:
    void set(bool& source, bool on);

    std::function<void(bool)> on_change_;
    bool from_settings_ = false, from_portal_ = false;
    std::unique_ptr<GnomeDoNotDisturbWatch> settings_;
    PortalDoNotDisturbWatch portal_;
};

}  // namespace zelo::gtk
