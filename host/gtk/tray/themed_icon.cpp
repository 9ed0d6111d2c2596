#include "host/gtk/tray/themed_icon.h"

#include <gtk/gtk.h>

#include <string>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

bool installed_in_hicolor(std::string_view name) {
    if (name.empty()) return false;
    // A theme of its own, so that the user's theme (which may carry an icon of the same name)
    // does not answer for hicolor.
    const auto theme = adopt(gtk_icon_theme_new());
    gtk_icon_theme_set_custom_theme(theme.get(), "hicolor");
    return gtk_icon_theme_has_icon(theme.get(), std::string(name).c_str());
}

}  // namespace zelo::gtk
