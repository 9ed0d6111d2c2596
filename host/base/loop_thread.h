#pragma once
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <thread>

namespace zelo {

namespace loop_thread_detail {
inline std::atomic<std::thread::id> loop_thread;
}

// The thread that runs the event loop, as told by the loop when it is made.
inline void remember_loop_thread() { loop_thread_detail::loop_thread = std::this_thread::get_id(); }

// In a debug build, ends the program when loop-thread-only code runs on any other thread: such a
// call races with the loop and fails rarely and far from its cause. Nothing is checked before a
// loop exists, as in the unit tests, which drive that code from their own thread.
inline void assert_loop_thread([[maybe_unused]] std::source_location where = std::source_location::current()) {
#ifndef NDEBUG
    const std::thread::id loop = loop_thread_detail::loop_thread;
    if (loop == std::thread::id() || loop == std::this_thread::get_id()) return;
    std::fprintf(stderr, "%s:%u: %s runs on a thread other than the loop thread\n", where.file_name(), where.line(),
                 where.function_name());
    std::abort();
#endif
}

}  // namespace zelo
