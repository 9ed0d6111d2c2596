#pragma once
#include <atomic>
#include <cstdio>
#include <cstdlib>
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
// The caller's place comes from the compiler built-ins, which every compiler and checker we use knows.
inline void assert_loop_thread([[maybe_unused]] const char* file = __builtin_FILE(),
                               [[maybe_unused]] int line = __builtin_LINE(),
                               [[maybe_unused]] const char* function = __builtin_FUNCTION()) {
#ifndef NDEBUG
    const std::thread::id loop = loop_thread_detail::loop_thread;
    if (loop == std::thread::id() || loop == std::this_thread::get_id()) return;
    std::fprintf(stderr, "%s:%d: %s runs on a thread other than the loop thread\n", file, line, function);
    std::abort();
#endif
}

}  // namespace zelo
