#pragma once
#include <glib-object.h>

#include <memory>
#include <utility>

namespace zelo::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// One reference to a GObject, given up when the holder goes.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller owns (a *_new() result, say).
template <class T>
GObjectPtr<T> adopt(T* object) {
    return GObjectPtr<T>(object);
}

// A GError that frees itself. Hand out() to the call that may fail, then test and read it.
class GErrorHolder {
public:
    GErrorHolder() = default;
    explicit GErrorHolder(GError* error) : error_(error) {}
    ~GErrorHolder() { reset(); }
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;

    GError** out() {
        reset();
        return &error_;
    }
    GError* get() const { return error_; }
    explicit operator bool() const { return error_ != nullptr; }
    const char* message() const { return error_ ? error_->message : ""; }
    bool matches(GQuark domain, int code) const { return g_error_matches(error_, domain, code); }

private:
    void reset() {
        if (error_ != nullptr) g_error_free(std::exchange(error_, nullptr));
    }

    GError* error_ = nullptr;
};

// A signal handler that is disconnected when the holder goes, so that a callback never reaches
// an object that is gone. It keeps the instance alive for as long as the handler is connected.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data)
        : instance_(g_object_ref(instance)), id_(g_signal_connect(instance, signal, callback, data)) {}
    ~SignalConnection() { disconnect(); }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    SignalConnection(SignalConnection&& other) noexcept
        : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            instance_ = std::exchange(other.instance_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    void disconnect() {
        if (instance_ == nullptr) return;
        g_signal_handler_disconnect(instance_, id_);
        g_object_unref(std::exchange(instance_, nullptr));
        id_ = 0;
    }

private:
    gpointer instance_ = nullptr;
    gulong id_ = 0;
};

}  // namespace zelo::gtk
