#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "store/file_steps.h"
#include "store/store_error.h"
#include "store/store_json.h"
#include "tests/store/store_harness.h"
#include "tests/store/store_system.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;
using namespace zelo::testing;

// Calls issued one after another without waiting, as the loop thread does, are applied in
// that order: each `get` sees the `set` just before it.
TEST(StoreOrdering, PipelinedCallsApplyInArrivalOrder) {
    StoreHarness store;
    std::vector<std::future<Answer>> gets;
    std::vector<std::future<Answer>> others;
    for (int i = 0; i < 400; ++i) {
        others.push_back(store.start("set", store_args(kSettings, "k", i)));
        gets.push_back(store.start("get", store_args(kSettings, "k")));
        if (i % 10 == 0) others.push_back(store.start("save", store_args(kSettings)));
    }
    others.push_back(store.start("save", store_args(kSettings)));
    for (int i = 0; i < 400; ++i) EXPECT_EQ(gets[i].get().value, Json(i));
    for (auto& answer : others) EXPECT_TRUE(answer.get().ok);
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"k":399})");
}

// Several setters overlap: each issues `save` once its `set` has answered, while others' sets
// come in between. The file ends with the last value set before the last save.
TEST(StoreOrdering, OverlappingSetterPairsEndWithTheLastValueSet) {
    StoreHarness store;
    std::mutex issue_mutex;  // stands in for the loop thread, which receives calls one at a time
    Json last_set;
    auto setter = [&](int thread) {
        for (int i = 0; i < 100; ++i) {
            std::future<Answer> set;
            {
                std::lock_guard lock(issue_mutex);
                last_set = "t" + std::to_string(thread) + "-" + std::to_string(i);
                set = store.start("set", store_args(kSettings, "message", last_set));
            }
            ASSERT_TRUE(set.get().ok);
            std::future<Answer> save;
            {
                std::lock_guard lock(issue_mutex);
                save = store.start("save", store_args(kSettings));
            }
            ASSERT_TRUE(save.get().ok);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) threads.emplace_back(setter, t);
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(store.file(kSettings)), to_compact_text(Json{{"message", last_set}}));
}

// A reader that reads the file while each save of a burst is under way sees only whole files.
// It reads once per save: Windows refuses to replace a file that any handle holds open, whatever
// that handle shares, so a reader reading without a pause would hold up nearly every replace for
// as long as it kept winning the race for the file. One read makes a replace wait at most once.
TEST(StoreOrdering, AReaderNeverSeesATornFile) {
    StoreHarness store;
    const std::filesystem::path file = store.file(kSettings);
    store.call("set", store_args(kSettings, "pad", ""));
    store.call("save", store_args(kSettings));

    int reads = 0;
    std::vector<std::string> torn;
    for (int i = 0; i < 300; ++i) {
        store.start("set", store_args(kSettings, "pad", std::string(i % 2 ? 20000 : 0, 'x')));
        std::future<Answer> saved = store.start("save", store_args(kSettings));
        // The store's worker writes and replaces the file meanwhile.
        std::optional<std::string> text;
        try {
            text = file_steps::read_whole_file(file);
        } catch (const StoreError&) {
            // A system that refuses to open a file for the moment it is being replaced.
            if (testing::kStoreSystem.refuses_reads_while_replaced) {
                ASSERT_TRUE(saved.get().ok);
                continue;
            }
        }
        ++reads;
        try {
            const Json entries = parse_store_text(text.value_or(""));
            const size_t length = entries.at("pad").get<std::string>().size();
            if (length != 0 && length != 20000) torn.push_back(*text);
        } catch (const std::exception&) {
            torn.push_back(text.value_or("<missing>"));
        }
        ASSERT_TRUE(saved.get().ok);
    }
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn reads, first " << torn.front().size() << " bytes";
}

// A page's window lock is held while the host hands events over; a thread holding it can always
// pass calls on to the service, even while an operation is busy sending an event.
TEST(StoreConcurrency, HandingACallOnNeverWaitsForTheRunningOperation) {
    StoreHarness store;
    std::mutex window_lock;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    store.on_event = [&, released, first = true]() mutable {
        if (std::exchange(first, false)) {
            entered.set_value();
            released.wait();
        }
        std::lock_guard windows(window_lock);
    };
    auto blocked_set = store.start("set", store_args(kSettings, "a", 1));
    entered.get_future().wait();

    auto page_side = std::async(std::launch::async, [&] {
        std::lock_guard windows(window_lock);
        std::vector<std::future<Answer>> answers;
        answers.push_back(store.start("get", store_args(kSettings, "a")));
        answers.push_back(store.start("set", store_args(kSettings, "b", 2)));
        return answers;
    });
    ASSERT_EQ(page_side.wait_for(10s), std::future_status::ready) << "handing a call on waited for the store";
    release.set_value();
    auto later = page_side.get();
    EXPECT_TRUE(blocked_set.get().ok);
    EXPECT_EQ(later[0].get().value, Json(1));
    EXPECT_TRUE(later[1].get().ok);
}

}  // namespace
}  // namespace zelo
