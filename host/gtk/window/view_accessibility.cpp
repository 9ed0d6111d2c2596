/*
 * Gives the web view's accessible object the redundant role through ATK.
 */
#include "host/gtk/window/view_accessibility.h"

namespace zelo::gtk {

void keep_focus_reports_in_page(WebKitWebView* view) {
    atk_object_set_role(gtk_widget_get_accessible(GTK_WIDGET(view)), ATK_ROLE_REDUNDANT_OBJECT);
}

}  // namespace zelo::gtk
