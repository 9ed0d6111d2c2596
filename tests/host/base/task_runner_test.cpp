#include "host/base/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelo {
namespace {

// A task that throws is reported and the worker goes on; nothing ends the program.
TEST(TaskRunner, ATaskThatThrowsDoesNotStopTheTasksAfterIt) {
    TaskRunner tasks(1);
    std::vector<int> ran;
    ::testing::internal::CaptureStderr();
    tasks.spawn([] { throw std::runtime_error("broken handler"); });
    tasks.spawn([] { throw 42; });
    tasks.spawn([&ran] { ran.push_back(3); });
    tasks.shut_down();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_EQ(errors,
              "a background task failed: broken handler\n"
              "a background task failed with an unknown exception\n");
}

// Shutting down runs everything already queued, in order on one thread, then refuses new tasks.
TEST(TaskRunner, ShutDownRunsTheQueuedTasksThenRefusesNewOnes) {
    TaskRunner tasks(1);
    std::vector<int> ran;  // one worker: no lock needed, and the order is the spawning order
    tasks.spawn([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    for (int i = 0; i < 100; ++i) tasks.spawn([&ran, i] { ran.push_back(i); });
    tasks.shut_down();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_FALSE(tasks.spawn([&ran] { ran.push_back(-1); }));
    tasks.shut_down();
    EXPECT_EQ(ran.size(), 100u);
}

}  // namespace
}  // namespace zelo
