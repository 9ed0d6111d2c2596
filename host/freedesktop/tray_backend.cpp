/*
 * Prefers StatusNotifier to XEmbed, so a refused item falls back to an embedding tray where there
 * is one.
 */
#include "host/freedesktop/tray_backend.h"

namespace zelo {

TrayBackend choose_tray_backend(const TrayPresence& presence) {
    if (presence.watcher_present && presence.host_registered && !presence.item_refused)
        return TrayBackend::StatusNotifier;
    if (presence.xembed_tray_present) return TrayBackend::XEmbed;
    return TrayBackend::None;
}

}  // namespace zelo
