/*
 * Shows the tray icon through a GtkStatusIcon and turns its mouse buttons into tray events or an
 * open menu. Presses and releases come to one handler, which has react_to_tray_icon_button decide
 * from the action, the button and whether the pointer is over the icon. Both pictures are made in
 * the constructor, so a change of attention only swaps them.
 */
#include "host/gtk/tray/status_icon.h"

#include "host/base/guard.h"
#include "host/freedesktop/tray_icon_buttons.h"
#include "host/gtk/gtk3_compat.h"

namespace zelo::gtk {

namespace {

// The pixels are the program's own constants: the picture does not copy them.
GdkPixbuf* picture_of(const IconImage& icon) {
    // Rows are packed RGBA with no padding: 22 pixels wide gives a stride of 88 bytes.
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
    icon_ = adopt(gtk3::new_status_icon(picture_.get()));
    press_ = connect_signal<&StatusIcon::on_button>(icon_.get(), "button-press-event", this);
    release_ = connect_signal<&StatusIcon::on_button>(icon_.get(), "button-release-event", this);
}

StatusIcon::~StatusIcon() {
    press_.disconnect();
    release_.disconnect();
    gtk3::hide_status_icon(icon_.get());
}

void StatusIcon::set_needs_attention(bool needs_attention) {
    gtk3::set_status_icon_picture(icon_.get(), needs_attention ? attention_picture_.get() : picture_.get());
}

gboolean StatusIcon::on_button(GtkStatusIcon*, GdkEventButton* button_event) {
    const gtk3::ButtonEvent event = gtk3::button_event(button_event);
    ButtonAction action;
    switch (event.type) {
        case GDK_BUTTON_PRESS: action = ButtonAction::Press; break;
        case GDK_2BUTTON_PRESS: action = ButtonAction::DoublePress; break;
        case GDK_BUTTON_RELEASE: action = ButtonAction::Release; break;
        // The third click of a triple click also comes as a plain press, so its GDK_3BUTTON_PRESS
        // is dropped.
        default: return TRUE;
    }
    const TrayIconReaction reaction = react_to_tray_icon_button(action, event.button,
                                                                pointer_over_icon(event.x_root, event.y_root));
    if (reaction.event) on_event_(*reaction.event);
    if (reaction.open_menu) menu_.popup_at_pointer(reinterpret_cast<const GdkEvent*>(button_event));
    // TRUE stops GtkStatusIcon from going on to its own activate and popup-menu signals.
    return TRUE;
}

bool StatusIcon::pointer_over_icon(double x_root, double y_root) const {
    GdkRectangle area{};
    if (!gtk3::status_icon_area(icon_.get(), &area)) return false;
    // The far edges are outside: an icon at x 100, 24 wide, covers 100 up to but not including
    // 124.
    return x_root >= area.x && x_root < area.x + area.width && y_root >= area.y && y_root < area.y + area.height;
}

}  // namespace zelo::gtk
