#include "host/gtk/desktop/single_instance.h"

#include <iostream>

#include "host/base/guard.h"

namespace zelo::gtk {
namespace {

constexpr const char* kBusName = "org.zelovay.ZeloVay";
constexpr const char* kPath = "/org/zelovay/ZeloVay";
constexpr const char* kInterface = "org.zelovay.ZeloVay";
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.zelovay.ZeloVay">
    <method name="ShowWindow"/>
  </interface>
</node>)xml";

// Replies of org.freedesktop.DBus.RequestName.
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

}  // namespace

SingleInstance::~SingleInstance() {
    // Pending calls end as cancelled, and their callbacks then return before touching this object.
    if (cancellable_) g_cancellable_cancel(cancellable_.get());
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_.get(), registration_);
}

void SingleInstance::claim(Answer answer) {
    answer_ = std::move(answer);
    connection_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!connection_) return answer_by_lock(false);

    // The object is there before the name, so a copy that sees the name can call it at once.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_.get(), kPath, node->interfaces[0], &vtable, this,
                                                      nullptr, nullptr);
    cancellable_ = adopt(g_cancellable_new());
    g_dbus_connection_call(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "RequestName", g_variant_new("(su)", kBusName, guint32(G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE)),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_name_requested,
                           this);
}

void SingleInstance::on_name_requested(GObject* connection, GAsyncResult* result, gpointer data) {
    GErrorHolder error;  // when cancelled, `data` may be gone
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto* self = static_cast<SingleInstance*>(data);
    // A bus that will not say: as without one.
    if (reply == nullptr) return self->answer_by_lock(false);
    guint32 owner = 0;
    g_variant_get(reply, "(u)", &owner);
    g_variant_unref(reply);
    if (owner == kPrimaryOwner || owner == kAlreadyOwner) return self->answer_by_lock(true);

    g_dbus_connection_call(G_DBUS_CONNECTION(connection), kBusName, kPath, kInterface, "ShowWindow", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, self->cancellable_.get(), on_shown, self);
}

void SingleInstance::on_shown(GObject* connection, GAsyncResult* result, gpointer data) {
    GErrorHolder error;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out());
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    if (reply == nullptr) {
        std::cerr << "Zelo Vay is already running, but did not answer: " << error.message() << std::endl;
    } else {
        g_variant_unref(reply);
    }
    // False even when the call failed, since the bus had named another owner.
    static_cast<SingleInstance*>(data)->answer(false);
}

void SingleInstance::answer_by_lock(bool on_bus) {
    lock_ = std::make_unique<RunningCopyLock>(running_copy_lock_file(identifier_));
    const std::string file = lock_->file().string();
    switch (lock_->state()) {
        case RunningCopyLock::State::Held: return answer(true);
        case RunningCopyLock::State::HeldElsewhere:
            std::cerr << "Zelo Vay already runs for this user (it holds " << file << "), but "
                      << (on_bus ? "not on this session bus, so this copy cannot ask it"
                                 : "this copy has no session bus to ask it")
                      << " to show its window." << std::endl;
            return answer(false);
        case RunningCopyLock::State::Unavailable:
            // Run rather than not at all; only the bus, if any, keeps a second copy out.
            std::cerr << "Zelo Vay cannot lock " << file << " (" << lock_->error()
                      << "): a copy started later without this session bus will not see that this one runs."
                      << std::endl;
            return answer(true);
    }
}

void SingleInstance::answer(bool sole_copy) {
    run_guarded("single instance", [&] {
        // Emptied before the call, so each claim is answered at most once.
        if (auto answer = std::exchange(answer_, nullptr)) answer(sole_copy);
    });
}

// ShowWindow is the interface's only method, so the method name is not looked at. The reply is
// sent after show_ has run, and the text of a failure goes back as the error that the calling copy
// prints.
void SingleInstance::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                                    GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SingleInstance*>(data);
    const auto failure = run_guarded("show request", [&] {
        if (self->show_) self->show_();
    });
    if (failure) {
        g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, failure->c_str());
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

}  // namespace zelo::gtk
