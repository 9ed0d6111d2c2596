#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "host/base/event_loop.h"
#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// EventLoop on the Windows message loop of the thread that makes it (the loop thread). Posted
// work waits in one queue, in posting order; a single message to a hidden window wakes the loop
// to run what is queued, so the order holds whichever thread posts.
class MessageLoop final : public EventLoop {
public:
    MessageLoop();
    ~MessageLoop() override;
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    bool is_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }
    // False once the loop has ended.
    bool post(std::function<void()> work) override;

    // Dispatches the thread's messages until quit(), or returns at once when quit() came first.
    // Both on the loop thread only: quit() posts to the calling thread's queue.
    void run();
    void quit();

private:
    void run_posted();

    std::thread::id loop_thread_;
    HiddenWindow window_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool wake_posted_ = false;  // a wake message is on its way, which runs all that is queued
    bool ended_ = false;
    bool quitting_ = false;
};

}  // namespace zelo::win32
