/*
 * Runs tasks on a fixed set of threads, which take them from one queue in the order they were
 * added. mutex_ guards the queue and the stop flag.
 */
#include "host/task_runner.h"

namespace zelo {

TaskRunner::TaskRunner(unsigned thread_count) {
    for (unsigned i = 0; i < thread_count; ++i) threads_.emplace_back([this] { work(); });
}

TaskRunner::~TaskRunner() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void TaskRunner::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskRunner::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Awake with an empty queue means stopping, so tasks already queued still run before
            // the destructor's joins return.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace zelo
