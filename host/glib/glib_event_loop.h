#pragma once
#include <glib.h>

#include <thread>

#include "host/base/event_loop.h"

namespace zelo {

// EventLoop on a GLib main context (the default one in the program). The thread that creates it
// is the loop thread. Sources of one priority are dispatched in the order they were added, which
// keeps posted work in posting order.
class GLibEventLoop final : public EventLoop {
public:
    explicit GLibEventLoop(GMainContext* context = nullptr);
    ~GLibEventLoop() override;
    GLibEventLoop(const GLibEventLoop&) = delete;
    GLibEventLoop& operator=(const GLibEventLoop&) = delete;
    bool is_loop_thread() const override;
    bool post(std::function<void()> work) override;
    GMainContext* context() const { return context_; }

private:
    GMainContext* context_;
    std::thread::id loop_thread_;
};

}  // namespace zelo
