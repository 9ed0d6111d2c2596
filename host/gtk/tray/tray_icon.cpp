/*
 * Chooses how the tray icon is shown and carries its events to the owner. start() sets up the
 * XEmbed watch and the bus item; what they and the watcher report leads to on_presence_changed(),
 * which picks a backend, builds or drops the XEmbed icon, registers the item and reports
 * availability. Clicks and menu picks go the other way, through post() and an idle callback. Until
 * the bus side is settled, no backend is chosen.
 */
#include "host/gtk/tray/tray_icon.h"

#include <gtk/gtk.h>

#include "host/base/guard.h"
#include "host/base/loop_thread.h"
#include "host/gtk/tray/sni_item.h"
#include "host/gtk/tray/sni_watcher.h"
#include "host/gtk/tray/status_icon.h"
#include "host/gtk/tray/xembed_tray_watch.h"

namespace zelo::gtk {

TrayIcon::TrayIcon(std::string_view id, TrayPicture picture, EventHandler on_event, AvailabilityHandler on_availability)
    : id_(id),
      picture_(picture),
      on_event_(std::move(on_event)),
      on_availability_(std::move(on_availability)),
      menu_([this](const std::string& id) {
          post({TrayEventKind::MenuPick, id});
      }) {}

TrayIcon::~TrayIcon() {
    // The idle callback holds a bare pointer to this object; events still queued are dropped with
    // it.
    if (dispatch_source_ != 0) g_source_remove(dispatch_source_);
    status_icon_.reset();
    sni_watcher_.reset();
    sni_item_.reset();
    // Goes after the watcher, whose change handler leads to on_presence_changed(), which reads
    // xembed_watch_ without a null check.
    xembed_watch_.reset();
}

void TrayIcon::start() {
    assert_loop_thread();
    // Made before the bus is asked, as on_presence_changed() needs it once bus_answered_ is set.
    xembed_watch_ = std::make_unique<XEmbedTrayWatch>([this] { on_presence_changed(); });

    connection_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!connection_) {
        // Having no bus counts as an answer: with no watcher to wait for, only the XEmbed tray's
        // presence is left to choose by.
        bus_answered_ = true;
        on_presence_changed();
        return;
    }
    sni_item_ = std::make_unique<SniItem>(id_, picture_,
                                          SniItem::Handlers{
                                              .activate =
                                                  [this] {
                                                      post({TrayEventKind::LeftClick, ""});
                                                  },
                                              .context_menu = [this] { menu_.popup_at_pointer(nullptr); },
                                              .menu_pick =
                                                  [this](const std::string& id) {
                                                      post({TrayEventKind::MenuPick, id});
                                                  },
                                          });
    const bool exported = sni_item_->export_on(
        connection_.get(),
        [this](bool owned) {
            bus_answered_ = true;
            // A repeated "owned" keeps the watcher there is. A new one has no answer from the bus
            // yet, so the call below returns without choosing, and the watcher's own change
            // handler brings the choice later.
            if (owned && !sni_watcher_) {
                sni_watcher_ = std::make_unique<SniWatcher>(connection_.get(), sni_item_->bus_name(),
                                                            [this] { on_presence_changed(); });
            } else if (!owned) {
                sni_watcher_.reset();  // without its name the item cannot be registered
            }
            on_presence_changed();
        },
        nullptr);
    if (!exported) {
        // Without an exported item there is nothing to register, so the rest goes as it does
        // without a bus.
        sni_item_.reset();
        bus_answered_ = true;
        on_presence_changed();
    }
}

void TrayIcon::set_needs_attention(bool needs_attention) {
    assert_loop_thread();
    // Kept for an XEmbed icon built later, which would otherwise start with the normal picture.
    needs_attention_ = needs_attention;
    if (sni_item_) sni_item_->set_needs_attention(needs_attention);
    if (status_icon_) status_icon_->set_needs_attention(needs_attention);
}

void TrayIcon::flush() {
    assert_loop_thread();
    if (connection_) g_dbus_connection_flush_sync(connection_.get(), nullptr, nullptr);
}

// Events reach the handler from the main loop, after the D-Bus reply or the menu's own handling
// that caused them is done.
void TrayIcon::post(TrayEvent event) {
    pending_events_.push_back(std::move(event));
    // One idle source serves the whole queue: two events posted before it runs are both handed
    // over in that run, in order.
    if (dispatch_source_ == 0) dispatch_source_ = g_idle_add(dispatch_pending, this);
}

gboolean TrayIcon::dispatch_pending(gpointer data) {
    auto* self = static_cast<TrayIcon*>(data);
    // Cleared first, since this source ends on return. An event posted by a handler then adds a
    // new source; the loop below may already take that event, and the new source finds the queue
    // empty.
    self->dispatch_source_ = 0;
    while (!self->pending_events_.empty()) {
        const TrayEvent event = std::move(self->pending_events_.front());
        self->pending_events_.pop_front();
        run_guarded("tray event", [&] { self->on_event_(event); });
    }
    return G_SOURCE_REMOVE;
}

void TrayIcon::on_presence_changed() {
    // Choosing before the watcher has answered could flash an XEmbed icon on a desktop that has a
    // StatusNotifier host.
    const bool sni_known = bus_answered_ && (!sni_watcher_ || sni_watcher_->known());
    if (!sni_known) return;
    TrayPresence presence;
    presence.watcher_present = sni_watcher_ && sni_watcher_->present();
    presence.host_registered = sni_watcher_ && sni_watcher_->host_registered();
    presence.xembed_tray_present = xembed_watch_->present();
    presence.item_refused = sni_watcher_ && sni_watcher_->item_refused();
    const TrayBackend backend = choose_tray_backend(presence);

    // backend_ starts empty, so the first choice counts as a change, even when it is None.
    if (backend != backend_) {
        backend_ = backend;
        if (backend == TrayBackend::XEmbed) {
            status_icon_ = std::make_unique<StatusIcon>(picture_.sizes.back(), picture_.attention_sizes.back(), menu_,
                                                        [this](const TrayEvent& e) { post(e); });
            status_icon_->set_needs_attention(needs_attention_);
        } else if (status_icon_) {
            status_icon_.reset();
            // The embedded icon is gone from the screen before a host can show the other one.
            gdk_display_sync(gdk_display_get_default());
        }
    }
    // Registering only once a host is there keeps the item out of sight while the XEmbed icon
    // shows.
    if (backend == TrayBackend::StatusNotifier) sni_watcher_->register_item();
    const bool available = backend != TrayBackend::None;
    // Also empty at first, so a first "false" is reported too. A move from StatusNotifier to
    // XEmbed leaves this true and tells the owner nothing.
    if (available != reported_available_) {
        reported_available_ = available;
        on_availability_(available);
    }
}

}  // namespace zelo::gtk
