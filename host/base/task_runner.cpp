/*
 * Runs queued tasks on a fixed set of threads. The queue and the stop flag are shared under one
 * mutex, but a task runs with the mutex released, so it may call spawn() itself.
 */
#include "host/base/task_runner.h"

#include <exception>
#include <iostream>

namespace zelo {

TaskRunner::TaskRunner(unsigned thread_count) {
    for (unsigned i = 0; i < thread_count; ++i) threads_.emplace_back([this] { work(); });
}

// The threads must be joined before threads_ goes: destroying a joinable std::thread ends the
// process.
TaskRunner::~TaskRunner() { shut_down(); }

bool TaskRunner::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void TaskRunner::shut_down() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so that a worker cannot find the flag unset and then miss the
        // wake-up before it sleeps.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        // Threads joined by an earlier call are no longer joinable and are passed over.
        if (thread.joinable()) thread.join();
    }
}

void TaskRunner::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to run
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // One failed task must not take the program, or the tasks queued after it, down.
        try {
            task();
        } catch (const std::exception& fault) {
            std::cerr << "a background task failed: " << fault.what() << std::endl;
        } catch (...) {
            std::cerr << "a background task failed with an unknown exception" << std::endl;
        }
    }
}

}  // namespace zelo
