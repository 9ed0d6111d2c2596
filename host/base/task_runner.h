#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelo {

// A small pool of worker threads for host commands and store operations. With one thread it is
// a serial queue: tasks run one at a time in the order they were spawned.
//
// A task that throws is reported on standard error and the worker goes on with the next one.
class TaskRunner {
public:
    explicit TaskRunner(unsigned thread_count = 2);
    ~TaskRunner();  // shuts down
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Queues `task`; returns false, and drops it, once shut_down has begun.
    bool spawn(std::function<void()> task);

    // Takes no new tasks, runs those already queued, then joins the threads. Call it from one
    // thread that is not one of this runner's workers; calling it again does nothing.
    void shut_down();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zelo
