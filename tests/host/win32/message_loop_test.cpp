/*
 * Exercises the Windows message loop and the timer that works on top of it. Tests post work or
 * start timers, then call run(), which blocks the test thread until some work calls quit(). They
 * fix the rules that callers depend on: work runs on the loop's thread in posting order, a
 * throwing item does not stop later ones, and an ended loop refuses work.
 */
#include "host/win32/loop/message_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "host/win32/loop/message_timer.h"

namespace zelo::win32 {
namespace {

using namespace std::chrono_literals;

TEST(MessageLoop, WorkPostedFromSeveralThreadsRunsOnTheLoopInEachThreadsPostingOrder) {
    MessageLoop loop;
    constexpr int kThreads = 4, kPostsEach = 2000;
    std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched on the loop thread only
    ran.reserve(size_t{kThreads} * kPostsEach);
    bool all_on_loop_thread = true;

    std::vector<std::thread> posters;
    posters.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes and goes away
        // while the threads run.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPostsEach; ++i) {
                ASSERT_TRUE(loop.post([&, t, i] {
                    all_on_loop_thread = all_on_loop_thread && loop.is_loop_thread();
                    ran.emplace_back(t, i);
                    // The 8000th item (4 threads with 2000 posts each) ends the loop, so run()
                    // returns after all the work has been done.
                    if (ran.size() == size_t{kThreads} * kPostsEach) loop.quit();
                }));
            }
        });
    }
    loop.run();
    // Joined before the checks, since the last item can run before the post() that queued it has
    // returned to its thread.
    for (auto& poster : posters) poster.join();

    ASSERT_EQ(ran.size(), size_t{kThreads} * kPostsEach);
    EXPECT_TRUE(all_on_loop_thread);
    // Holds the sequence number due next from each thread. The order (0,0), (1,0), (0,1) passes,
    // as threads may interleave; (0,1) before (0,0) fails.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, sequence] : ran) {
        ASSERT_EQ(sequence, next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

TEST(MessageLoop, WorkPostedWhileWorkRunsComesAfterWhatWasQueuedBefore) {
    MessageLoop loop;
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        // Posted while item 2 is already waiting, so it must come after it; running it at once
        // would give 1, 3, 2.
        loop.post([&] {
            ran.push_back(3);
            loop.quit();
        });
    });
    loop.post([&] { ran.push_back(2); });
    loop.run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MessageLoop, WorkThatThrowsDoesNotStopTheWorkBehindIt) {
    MessageLoop loop;
    bool later_ran = false;
    // The exception must be caught inside the loop: if it left run(), the test would end before
    // the next item.
    loop.post([] { throw std::runtime_error("broken work"); });
    loop.post([&] {
        later_ran = true;
        loop.quit();
    });
    loop.run();
    EXPECT_TRUE(later_ran);
}

TEST(MessageLoop, TakesNoWorkOnceItHasEnded) {
    MessageLoop loop;
    loop.post([&] { loop.quit(); });
    loop.run();
    bool ran = false;
    EXPECT_FALSE(loop.post([&] { ran = true; }));
    // The refusal must hold for other threads too, not only for the loop's own.
    std::thread([&] { EXPECT_FALSE(loop.post([&] { ran = true; })); }).join();
    EXPECT_FALSE(ran);
}

TEST(MessageLoop, RunReturnsAtOnceWhenQuitCameFirst) {
    MessageLoop loop;
    // A quit before run() must be remembered, or run() would wait here with no work to end it.
    loop.quit();
    loop.run();
    SUCCEED();
}

TEST(MessageTimer, RunsEachWorkOnceOnTheLoopAfterItsDelayInTheOrderOfTheDelays) {
    MessageLoop loop;
    MessageTimer timer;
    // Taken before the timers start, so the measured times include the whole of each delay.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<int, std::chrono::steady_clock::duration>> fired;
    auto record = [&](int which) {
        fired.emplace_back(which, std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(loop.is_loop_thread());
    };
    // Started in the order 150, 20, 80, so the expected 20, 80, 150 can come only from the delays
    // and not from the order of the calls.
    timer.after(150ms, [&] { record(150); });
    timer.after(20ms, [&] { record(20); });
    timer.after(80ms, [&] { record(80); });
    // Long enough for a repeating system timer to have fired each one again.
    timer.after(500ms, [&] { loop.quit(); });
    loop.run();

    // The loop ran for about 500 ms, so a timer that repeated would have left more than three
    // entries.
    ASSERT_EQ(fired.size(), 3u);
    const int expected[] = {20, 80, 150};
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i]);
        // The system's timers may come up to one tick (about 16 ms) early by their own count.
        EXPECT_GE(fired[i].second, std::chrono::milliseconds(expected[i]) - 16ms) << expected[i];
    }
}

TEST(MessageTimer, WorkCanStartAnotherTimer) {
    MessageLoop loop;
    MessageTimer timer;
    int steps = 0;
    timer.after(10ms, [&] {
        ++steps;
        // Starts a timer from inside a timer's own work, so the timer must allow a new entry while
        // it is running one.
        timer.after(10ms, [&] {
            ++steps;
            loop.quit();
        });
    });
    loop.run();
    EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace zelo::win32
