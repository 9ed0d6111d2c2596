#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "host/gtk/signal_connection.h"

namespace zelo::gtk {

// Follows whether the screen has an XEmbed system tray, that is whether anyone owns the
// selection _NET_SYSTEM_TRAY_S<screen number>.
class XEmbedTrayWatch {
public:
    using ChangeHandler = std::function<void()>;

    explicit XEmbedTrayWatch(ChangeHandler on_change);
    ~XEmbedTrayWatch() = default;
    XEmbedTrayWatch(const XEmbedTrayWatch&) = delete;
    XEmbedTrayWatch& operator=(const XEmbedTrayWatch&) = delete;

    bool present() const;

private:
    void on_owner_change(GtkClipboard*, GdkEvent*) { on_change_(); }

    ChangeHandler on_change_;
    GdkAtom selection_ = GDK_NONE;
    SignalConnection owner_change_;  // on the selection's clipboard
};

}  // namespace zelo::gtk
