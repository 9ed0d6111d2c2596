#pragma once
#include <atomic>
#include <mutex>
#include <thread>

namespace zelo {

// A mutex that knows which thread holds it, so that code called under it can check that it is.
class OwnedMutex {
public:
    void lock() {
        mutex_.lock();
        owner_.store(std::this_thread::get_id());
    }
    void unlock() {
        owner_.store(std::thread::id());
        mutex_.unlock();
    }
    bool held_by_current_thread() const { return owner_.load() == std::this_thread::get_id(); }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_;
};

}  // namespace zelo
