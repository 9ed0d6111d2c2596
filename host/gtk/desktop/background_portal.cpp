/*
 * Asks the desktop's portal whether it is there, and to turn the start at login on or off. A
 * request is stored under a number, its Response signal is subscribed to, and only then is the
 * method called. The method's reply brings just the request object's path; the outcome arrives
 * with the signal. Both paths end in finish(), which removes the stored request, so its callback
 * runs at most once. Callbacks carry the number rather than a pointer to the request, because
 * either of them may come after it has been finished.
 */
#include "host/gtk/desktop/background_portal.h"

#include <memory>

#include "host/base/guard.h"
#include "host/base/loop_thread.h"
#include "host/gtk/desktop/desktop_portal.h"

namespace zelo::gtk {
namespace {

using portal::kName, portal::kPath;
constexpr const char* kBackground = "org.freedesktop.portal.Background";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// Where the portal puts the request object for `token`: portals since version 0.9 say so in
// advance, so that the answer can be listened for before the request is made.
std::string expected_request_path(GDBusConnection* connection, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(connection);
    // With the loop below, the unique name ":1.42" becomes "1_42", as an object path element
    // cannot hold a colon or a dot. Request 1 then has a path ending in
    // "/request/1_42/zelo_vay_1".
    sender.erase(0, 1);  // the leading ':'
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPath) + "/request/" + sender + "/" + token;
}

bool boolean_result(GVariant* results, const char* key, bool absent) {
    gboolean value = absent;
    // The lookup leaves value untouched when the key is missing or not a boolean, so `absent` is
    // what comes back then.
    g_variant_lookup(results, key, "b", &value);
    return value;
}

// Response 0 is an answer, 1 means the person said no, 2 that the request failed. A portal that
// grants running in the background but not the start at login cannot set this program up.
PortalOutcome outcome_of(guint32 response, GVariant* results, bool enable) {
    if (response == 1) return PortalOutcome::Refused;
    if (response != 0) return PortalOutcome::NotHandled;
    // The portal's answer must match what was asked. When turning off, a missing "autostart" reads
    // as false and counts as done.
    if (boolean_result(results, "autostart", false) == enable) return PortalOutcome::Done;
    // Reached when the answer differs from the request. With enable true and autostart false,
    // background true or missing gives NotHandled, and background false gives Refused.
    return boolean_result(results, "background", true) ? PortalOutcome::NotHandled : PortalOutcome::Refused;
}

}  // namespace

BackgroundPortal::BackgroundPortal(std::string reason)
    : reason_(std::move(reason)), cancellable_(adopt(g_cancellable_new())) {}

BackgroundPortal::~BackgroundPortal() {
    // Calls still under way finish with a cancelled error, which their callbacks check before they
    // touch this object or call `done`. The signal subscriptions are not covered by the
    // cancellable and are dropped one by one.
    g_cancellable_cancel(cancellable_.get());
    for (const auto& [id, request] : requests_) {
        if (request.subscription != 0) g_dbus_connection_signal_unsubscribe(connection_.get(), request.subscription);
    }
}

// Asked for only when the settings page first needs it, so that starting costs nothing.
GDBusConnection* BackgroundPortal::connection() {
    // A failed attempt leaves the pointer null, so the next call tries again.
    if (!connection_) connection_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    return connection_.get();
}

// Reads the interface's version property only to see whether it can be read; the value itself is
// dropped. Without a bus `done` runs before this returns, otherwise later from the loop, and not
// at all if the object is destroyed first.
void BackgroundPortal::find(std::function<void(bool present)> done) {
    assert_loop_thread();
    if (connection() == nullptr) return done(false);
    auto* pending = new std::function<void(bool)>(std::move(done));
    g_dbus_connection_call(
        connection_.get(), kName, kPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kBackground, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
        cancellable_.get(),
        [](GObject* connection, GAsyncResult* result, gpointer data) {
            // Takes back the heap copy made above, so it is freed on every way out, the cancelled
            // one included.
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
            GErrorHolder error;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
            if (reply != nullptr) g_variant_unref(reply);
            if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            run_guarded("background portal", [&] { (*done)(reply != nullptr); });
        },
        pending);
}

void BackgroundPortal::request_autostart(bool enable, const std::vector<std::string>& commandline,
                                         std::function<void(PortalOutcome)> done) {
    assert_loop_thread();
    if (connection() == nullptr) return done(PortalOutcome::NotHandled);
    const unsigned id = next_id_++;
    // Must be stored before listen_for_response(), which looks the number up with at() and would
    // throw if it were missing.
    requests_[id] = Request{enable, std::move(done)};
    const std::string token = "zelo_vay_" + std::to_string(id);
    // Listening comes before the call because the portal may send Response at once, even ahead of
    // the method's reply; a later subscription could miss it.
    listen_for_response(id, expected_request_path(connection_.get(), token));

    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("as"));
    for (const auto& argument : commandline) g_variant_builder_add(&arguments, "s", argument.c_str());
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason_.c_str()));
    g_variant_builder_add(&options, "{sv}", "autostart", g_variant_new_boolean(enable));
    g_variant_builder_add(&options, "{sv}", "commandline", g_variant_builder_end(&arguments));
    g_variant_builder_add(&options, "{sv}", "dbus-activatable", g_variant_new_boolean(FALSE));
    // The default timeout covers only the reply with the request object's path. The person may
    // take longer to decide, since that answer comes as a signal.
    g_dbus_connection_call(connection_.get(), kName, kPath, kBackground, "RequestBackground",
                           g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
                           cancellable_.get(), on_requested, new RequestKey{this, id});
}

void BackgroundPortal::listen_for_response(unsigned id, const std::string& request_path) {
    Request& request = requests_.at(id);
    // A request has one subscription at a time: moving to another path drops the old one, and with
    // it the key it owned.
    if (request.subscription != 0) g_dbus_connection_signal_unsubscribe(connection_.get(), request.subscription);
    request.subscription = g_dbus_connection_signal_subscribe(connection_.get(), kName, kRequest, "Response",
                                                              request_path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                              on_response, new RequestKey{this, id}, [](gpointer key) {
                                                                  delete static_cast<RequestKey*>(key);
                                                              });
}

void BackgroundPortal::finish(unsigned id, PortalOutcome outcome) {
    auto found = requests_.find(id);
    if (found == requests_.end()) return;
    // The request is taken out of the map before its callback runs, so the callback can start a
    // new request and a late second answer finds nothing.
    Request request = std::move(found->second);
    requests_.erase(found);
    if (request.subscription != 0) g_dbus_connection_signal_unsubscribe(connection_.get(), request.subscription);
    run_guarded("background portal", [&] { request.done(outcome); });
}

void BackgroundPortal::on_requested(GObject* connection, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RequestKey> key(static_cast<RequestKey*>(data));
    GErrorHolder error;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the portal object is gone
    // A failed call will bring no Response signal, so the request is ended here.
    if (reply == nullptr) return key->portal->finish(key->id, PortalOutcome::NotHandled);
    const char* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // An older portal puts the request object elsewhere and says where only now.
    auto& requests = key->portal->requests_;
    // The answer may have come before this reply, in which case the request is already finished
    // and must not be subscribed again.
    if (requests.contains(key->id)) {
        const std::string path = handle;
        const std::string token = "zelo_vay_" + std::to_string(key->id);
        if (path != expected_request_path(G_DBUS_CONNECTION(connection), token))
            key->portal->listen_for_response(key->id, path);
    }
    // `handle` points into the reply, so the reply is released only after the path has been used.
    g_variant_unref(reply);
}

void BackgroundPortal::on_response(GDBusConnection*, const char*, const char*, const char*, const char*,
                                   GVariant* parameters, gpointer data) {
    const auto* key = static_cast<RequestKey*>(data);
    // g_variant_get() needs a value that matches its format, so a signal of another shape is
    // ignored and the request stays open.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    auto found = key->portal->requests_.find(key->id);
    // The stored request is needed for its `enable`, against which the answer is judged. Without
    // one the outcome does not matter, as finish() ignores unknown numbers.
    const PortalOutcome outcome = found == key->portal->requests_.end()
                                      ? PortalOutcome::NotHandled
                                      : outcome_of(response, results, found->second.enable);
    g_variant_unref(results);
    // Unsubscribing frees `key`: take what is needed first.
    BackgroundPortal* portal = key->portal;
    const unsigned id = key->id;
    portal->finish(id, outcome);
}

}  // namespace zelo::gtk
