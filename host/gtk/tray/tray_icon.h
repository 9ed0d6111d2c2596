#pragma once
#include <gio/gio.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/freedesktop/tray_backend.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/tray/tray_popup_menu.h"
#include "host/tray/native_tray.h"
#include "host/tray/tray.h"
#include "host/tray/tray_picture.h"

namespace zelo::gtk {

class SniItem;
class SniWatcher;
class StatusIcon;
class XEmbedTrayWatch;

// The program's icon in the notification area, with its menu. It shows as a StatusNotifierItem
// when a watcher with a registered host runs on the session bus, else in an XEmbed system tray,
// and moves between the two as they come and go, never showing in both at once.
class TrayIcon final : public NativeTray {
public:
    using EventHandler = std::function<void(const TrayEvent&)>;
    // Told whether the icon can be seen at all, first once the choice is made, then on changes.
    using AvailabilityHandler = std::function<void(bool tray_available)>;

    // `id` names the item to StatusNotifierItem hosts; the picture's pixels (and those of its
    // attention variant, shown while the icon needs attention) must outlive this object.
    TrayIcon(std::string_view id, TrayPicture picture, EventHandler on_event, AvailabilityHandler on_availability);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Call once GTK is initialised.
    void start() override;
    // Sends what is queued for the session bus, such as the reply to the menu pick that quits.
    void flush() override;
    void set_needs_attention(bool needs_attention) override;

private:
    void post(TrayEvent event);
    static gboolean dispatch_pending(gpointer self);
    void on_presence_changed();

    std::string id_;
    TrayPicture picture_;
    bool needs_attention_ = false;
    EventHandler on_event_;
    AvailabilityHandler on_availability_;
    TrayPopupMenu menu_;

    GObjectPtr<GDBusConnection> connection_;
    std::unique_ptr<XEmbedTrayWatch> xembed_watch_;
    std::unique_ptr<SniItem> sni_item_;
    std::unique_ptr<SniWatcher> sni_watcher_;
    bool bus_answered_ = false;  // the item's name is settled, or there is no bus to ask
    std::unique_ptr<StatusIcon> status_icon_;

    std::optional<TrayBackend> backend_;
    std::optional<bool> reported_available_;
    std::deque<TrayEvent> pending_events_;
    guint dispatch_source_ = 0;
};

}  // namespace zelo::gtk
