#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include "tests/store/store_harness.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;
using namespace zelo::testing;

// Quit right after a burst of edits: shutting down waits for the operation that is running and
// for every call already received, so the file holds the last value; later calls are refused.
TEST(StoreShutDown, CarriesOutEveryCallAlreadyReceivedThenRefusesNewOnes) {
    StoreHarness store;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    store.on_event = [&entered, released, first = true]() mutable {
        if (!std::exchange(first, false)) return;
        entered.set_value();
        released.wait();
    };
    std::vector<std::future<Answer>> received;
    received.push_back(store.start("set", store_args(kSettings, "message", "first")));
    entered.get_future().wait();
    for (int i = 1; i <= 50; ++i) {
        received.push_back(store.start("set", store_args(kSettings, "message", "edit " + std::to_string(i))));
        received.push_back(store.start("save", store_args(kSettings)));
    }

    auto shut_down = std::async(std::launch::async, [&] { store.service->shut_down(); });
    EXPECT_EQ(shut_down.wait_for(100ms), std::future_status::timeout) << "returned while calls were waiting";
    release.set_value();
    ASSERT_EQ(shut_down.wait_for(30s), std::future_status::ready);

    for (auto& answer : received) {
        ASSERT_EQ(answer.wait_for(0s), std::future_status::ready) << "a received call was left unanswered";
        EXPECT_TRUE(answer.get().ok);
    }
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"message":"edit 50"})");

    const Answer refused = store.call("set", store_args(kSettings, "message", "too late"));
    EXPECT_EQ(refused.value, Json("the store is shutting down"));
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"message":"edit 50"})");
}

// A fault inside an operation is the call's failure, not the end of the program or the service.
TEST(StoreShutDown, AnOperationThatThrowsIsAnsweredWithAnErrorAndTheServiceGoesOn) {
    StoreHarness store;
    store.on_event = [first = true]() mutable {
        if (std::exchange(first, false)) throw std::runtime_error("the window list is gone");
    };
    const Answer failed = store.call("set", store_args(kSettings, "k", 1));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, Json("the window list is gone"));
    EXPECT_TRUE(store.call("set", store_args(kSettings, "k", 2)).ok);
    EXPECT_EQ(store.call("get", store_args(kSettings, "k")).value, Json(2));
}

}  // namespace
}  // namespace zelo
