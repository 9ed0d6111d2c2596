#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>

#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// Follows org.kde.StatusNotifierWatcher on the session bus: whether one runs and whether a host
// has registered with it, and registers the item with it when asked.
class SniWatcher {
public:
    using ChangeHandler = std::function<void()>;

    SniWatcher(GDBusConnection* connection, std::string item_bus_name, ChangeHandler on_change);
    ~SniWatcher();
    SniWatcher(const SniWatcher&) = delete;
    SniWatcher& operator=(const SniWatcher&) = delete;

    // False until the first answer from the bus about the watcher.
    bool known() const { return known_; }
    bool present() const { return present_; }
    bool host_registered() const { return host_registered_; }
    // The watcher that runs now refused the item, or did not answer its registration in time.
    bool item_refused() const { return item_refused_; }

    // Registers the item with the watcher that runs now, once; a watcher that comes back after
    // dying needs it again.
    void register_item();

private:
    static void on_appeared(GDBusConnection*, const char* name, const char* owner, gpointer self);
    static void on_vanished(GDBusConnection*, const char* name, gpointer self);
    static void on_signal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                          const char* signal, GVariant* parameters, gpointer self);
    static void on_host_property(GObject* connection, GAsyncResult* result, gpointer self);
    static void on_item_registered(GObject* connection, GAsyncResult* result, gpointer self);

    void ask_host_registered();
    void cancel_pending();
    void set_state(bool present, bool host_registered);

    GObjectPtr<GDBusConnection> connection_;
    std::string item_bus_name_;
    ChangeHandler on_change_;
    GObjectPtr<GCancellable> pending_;  // calls to the watcher that is there now
    guint name_watch_ = 0;
    guint signal_subscription_ = 0;
    bool known_ = false;
    bool present_ = false;
    bool host_registered_ = false;
    bool item_registered_ = false;  // with the watcher that runs now
    bool item_refused_ = false;
};

}  // namespace zelo::gtk
