#pragma once
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <type_traits>

#include "host/base/guard.h"
#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {

// The GType of a C instance type that a signal handler takes as the signal's emitter. A type
// that is missing here fails to compile where it is used; WebKit's are next to the window that
// uses them, so that only its file needs WebKit's headers.
template <class Instance>
struct InstanceType;

template <>
struct InstanceType<GObject> {
    static GType get() { return G_TYPE_OBJECT; }
};
template <>
struct InstanceType<GDBusProxy> {
    static GType get() { return G_TYPE_DBUS_PROXY; }
};
template <>
struct InstanceType<GSettings> {
    static GType get() { return G_TYPE_SETTINGS; }
};
template <>
struct InstanceType<GtkWidget> {
    static GType get() { return GTK_TYPE_WIDGET; }
};
template <>
struct InstanceType<GtkMenuItem> {
    static GType get() { return GTK_TYPE_MENU_ITEM; }
};
template <>
struct InstanceType<GtkSettings> {
    static GType get() { return GTK_TYPE_SETTINGS; }
};
template <>
struct InstanceType<GtkClipboard> {
    static GType get() { return GTK_TYPE_CLIPBOARD; }
};
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
template <>
struct InstanceType<GtkStatusIcon> {
    static GType get() { return GTK_TYPE_STATUS_ICON; }
};
G_GNUC_END_IGNORE_DEPRECATIONS

namespace signal_detail {

// The name of the signal being emitted on `instance`, for a failure report.
inline const char* emitted_signal(gpointer instance) {
    const GSignalInvocationHint* hint = g_signal_get_invocation_hint(instance);
    return hint != nullptr ? g_signal_name(hint->signal_id) : "signal";
}

// Checks that the emitter is what the handler takes, then runs the handler where no exception
// can leave it. A handler that fails or is not called answers the return type's zero (FALSE: the
// event goes on to the others).
template <class Emitter, class Result, class Call>
Result run_handler(Emitter* emitter, Call&& call) noexcept {
    if (!G_TYPE_CHECK_INSTANCE_TYPE(emitter, InstanceType<Emitter>::get())) {
        g_critical("%s: emitted by a %s, not the %s its handler takes", emitted_signal(emitter),
                   G_OBJECT_TYPE_NAME(emitter), g_type_name(InstanceType<Emitter>::get()));
        return Result();
    }
    if constexpr (std::is_void_v<Result>) {
        run_guarded(emitted_signal(emitter), call);
    } else {
        Result result{};
        run_guarded(emitted_signal(emitter), [&] { result = call(); });
        return result;
    }
}

template <auto handler, class Signature>
struct Trampoline;

// A member function of the owner: Result Owner::handler(Emitter*, Args...).
template <auto handler, class Owner, class Result, class Emitter, class... Args>
struct Trampoline<handler, Result (Owner::*)(Emitter*, Args...)> {
    using OwnerType = Owner;
    static Result call(Emitter* emitter, Args... args, gpointer owner) noexcept {
        return run_handler<Emitter, Result>(emitter,
                                            [&] { return (static_cast<Owner*>(owner)->*handler)(emitter, args...); });
    }
};

// A function, or a lambda without captures, of the owner: Result handler(Owner&, Emitter*, Args...).
template <auto handler, class Owner, class Result, class Emitter, class... Args>
struct Trampoline<handler, Result (*)(Owner&, Emitter*, Args...)> {
    using OwnerType = Owner;
    static Result call(Emitter* emitter, Args... args, gpointer owner) noexcept {
        return run_handler<Emitter, Result>(emitter,
                                            [&] { return handler(*static_cast<Owner*>(owner), emitter, args...); });
    }
};

}  // namespace signal_detail

// Connects `signal` of `instance` to `handler`, called on `owner` with the emitter typed as the
// handler declares it, checked against the emitter's GType at each emission. The handler runs
// guarded: an exception is reported and goes no further. The connection ends with the returned
// holder, which the owner keeps.
//
//     press_ = connect_signal<&StatusIcon::on_button>(icon, "button-press-event", this);
template <auto handler>
SignalConnection connect_signal(gpointer instance, const char* signal,
                                typename signal_detail::Trampoline<handler, decltype(handler)>::OwnerType* owner) {
    using Trampoline = signal_detail::Trampoline<handler, decltype(handler)>;
    return SignalConnection(instance, signal, G_CALLBACK(&Trampoline::call), owner);
}

}  // namespace zelo::gtk
