#pragma once
#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>

#include "host/autostart/background_portal.h"
#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// org.freedesktop.portal.Background on the session bus. A request is answered later by the
// Response signal of the request object the portal makes for it (the person may be asked first).
class BackgroundPortal final : public zelo::BackgroundPortal {
public:
    // `reason` is shown to the person when the desktop asks them.
    explicit BackgroundPortal(std::string reason);
    ~BackgroundPortal() override;
    BackgroundPortal(const BackgroundPortal&) = delete;
    BackgroundPortal& operator=(const BackgroundPortal&) = delete;

    void find(std::function<void(bool present)> done) override;
    void request_autostart(bool enable, const std::vector<std::string>& commandline,
                           std::function<void(PortalOutcome)> done) override;

private:
    struct Request {
        bool enable = false;
        std::function<void(PortalOutcome)> done;
        guint subscription = 0;
    };
    // Names one request in the callbacks, which may outlive it.
    struct RequestKey {
        BackgroundPortal* portal;
        unsigned id;
    };

    GDBusConnection* connection();  // the session bus, or null without one
    void listen_for_response(unsigned id, const std::string& request_path);
    void finish(unsigned id, PortalOutcome outcome);
    static void on_requested(GObject* connection, GAsyncResult* result, gpointer key);
    static void on_response(GDBusConnection*, const char* sender, const char* path, const char* interface,
                            const char* signal, GVariant* parameters, gpointer key);

    std::string reason_;
    GObjectPtr<GDBusConnection> connection_;
    GObjectPtr<GCancellable> cancellable_;
    std::map<unsigned, Request> requests_;
    unsigned next_id_ = 1;
};

}  // namespace zelo::gtk
