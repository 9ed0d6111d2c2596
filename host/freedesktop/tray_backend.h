#pragma once

namespace zelo {

// Which kind of notification area carries the tray icon.
enum class TrayBackend {
    StatusNotifier,  // an org.kde.StatusNotifierWatcher with a registered host
    XEmbed,          // a system tray window that embeds icons (_NET_SYSTEM_TRAY_S<n>)
    None,            // no notification area at all
};

struct TrayPresence {
    bool watcher_present = false;
    bool host_registered = false;
    bool xembed_tray_present = false;
    // The watcher refused the item's registration, or did not answer it in time.
    bool item_refused = false;
};

// A watcher only counts once a host has registered with it and it has taken the item: otherwise
// nobody draws the icon.
TrayBackend choose_tray_backend(const TrayPresence& presence);

}  // namespace zelo
