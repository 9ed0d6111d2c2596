#include "host/gtk/tray/status_icon.h"

#include "host/base/guard.h"
#include "host/freedesktop/tray_icon_buttons.h"

// GtkStatusIcon is deprecated, but it is GTK 3's only client of the XEmbed system tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace zelo::gtk {

namespace {

// The pixels are the program's own constants: the picture does not copy them.
GdkPixbuf* picture_of(const IconImage& icon) {
    return gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                    icon.width * 4, nullptr, nullptr);
}

}  // namespace

StatusIcon::StatusIcon(const IconImage& icon, const IconImage& attention_icon, TrayPopupMenu& menu,
                       EventHandler on_event)
    : menu_(menu),
      on_event_(std::move(on_event)),
      picture_(adopt(picture_of(icon))),
      attention_picture_(adopt(picture_of(attention_icon))) {
    icon_ = adopt(gtk_status_icon_new_from_pixbuf(picture_.get()));
    press_ = SignalConnection(icon_.get(), "button-press-event", G_CALLBACK(on_button), this);
    release_ = SignalConnection(icon_.get(), "button-release-event", G_CALLBACK(on_button), this);
}

StatusIcon::~StatusIcon() {
    press_.disconnect();
    release_.disconnect();
    gtk_status_icon_set_visible(icon_.get(), FALSE);
}

void StatusIcon::set_needs_attention(bool needs_attention) {
    gtk_status_icon_set_from_pixbuf(icon_.get(), needs_attention ? attention_picture_.get() : picture_.get());
}

gboolean StatusIcon::on_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<StatusIcon*>(data);
    ButtonAction action;
    switch (event->type) {
        case GDK_BUTTON_PRESS: action = ButtonAction::Press; break;
        case GDK_2BUTTON_PRESS: action = ButtonAction::DoublePress; break;
        case GDK_BUTTON_RELEASE: action = ButtonAction::Release; break;
        default: return TRUE;
    }
    const TrayIconReaction reaction =
        react_to_tray_icon_button(action, event->button, self->pointer_over_icon(event));
    run_guarded("tray icon click", [&] {
        if (reaction.event) self->on_event_(*reaction.event);
        if (reaction.open_menu) self->menu_.popup_at_pointer(reinterpret_cast<const GdkEvent*>(event));
    });
    return TRUE;
}

bool StatusIcon::pointer_over_icon(const GdkEventButton* event) const {
    GdkRectangle area{};
    if (!gtk_status_icon_get_geometry(icon_.get(), nullptr, &area, nullptr)) return false;
    return event->x_root >= area.x && event->x_root < area.x + area.width && event->y_root >= area.y &&
           event->y_root < area.y + area.height;
}

}  // namespace zelo::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
