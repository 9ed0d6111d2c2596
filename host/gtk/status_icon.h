#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "host/tray.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/tray_popup_menu.h"
#include "host/icon_pixels.h"

namespace zelo::gtk {

// The tray icon in an XEmbed system tray (GtkStatusIcon), for desktops without a
// StatusNotifierWatcher host. The icon is docked for as long as this object lives.
class StatusIcon {
public:
    using EventHandler = std::function<void(const TrayEvent&)>;

    // `menu` must outlive this object; `attention_icon` shows instead of `icon` while the icon
    // needs attention.
    StatusIcon(const IconImage& icon, const IconImage& attention_icon, TrayPopupMenu& menu, EventHandler on_event);
    ~StatusIcon();
    StatusIcon(const StatusIcon&) = delete;
    StatusIcon& operator=(const StatusIcon&) = delete;

    void set_needs_attention(bool needs_attention);

private:
    // GtkStatusIcon's own activate and popup-menu signals come on the press; clicks here count
    // on the release, so the buttons are read directly.
    static gboolean on_button(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
    bool pointer_over_icon(const GdkEventButton* event) const;

    TrayPopupMenu& menu_;
    EventHandler on_event_;
    GObjectPtr<GdkPixbuf> picture_, attention_picture_;
    GObjectPtr<GtkStatusIcon> icon_;
    SignalConnection press_, release_;
};

}  // namespace zelo::gtk
