#pragma once
#include <functional>

namespace zelo {

// The main thread's event loop. Window requests, answers and events run there: at once when
// asked for on the loop thread, otherwise posted and carried out in posting order.
class EventLoop {
public:
    virtual ~EventLoop() = default;
    virtual bool is_loop_thread() const = 0;
    // Returns false when the loop can no longer take work.
    virtual bool post(std::function<void()> work) = 0;

    // Runs `work` now on the loop thread, or posts it from any other thread.
    bool run_or_post(std::function<void()> work) {
        if (is_loop_thread()) {
            work();
            return true;
        }
        return post(std::move(work));
    }
};

}  // namespace zelo
