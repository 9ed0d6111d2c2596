// The store as the program wires it to the bridge.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "host/bridge/bridge.h"
#include "store/store_json.h"
#include "tests/host/fakes.h"
#include "tests/store/store_harness.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;
using namespace zelo::testing;

const std::string kSettings = ".settings.dat";

TEST(MessageNesting, LeavesRoomForTheDeepestValueTheStoreKeeps) {
    // A call's arguments sit one level inside the message, as a value sits in the store's file.
    static_assert(Bridge::kMaxMessageNesting >= kMaxFileNesting);
}

// The reminder's `show_window` runs on the host's worker pool, the store on its own worker: a
// store busy with one operation and 200 saves queued behind it does not hold up the reminder.
TEST(StoreConcurrency, ShowWindowIsAnsweredWhileTheStoreIsBusy) {
    testing::ManualLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    testing::RecordingPage page;
    bridge.attach_page("main", page);
    StoreHarness store;
    bridge.register_service("store", store.service);
    std::atomic<bool> shown = false;
    bridge.register_command("show_window", [&](const Json&, const Respond& respond) {
        shown = true;
        respond(Answer::success());
    });

    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    store.on_event = [&, released, first = true]() mutable {
        if (!std::exchange(first, false)) return;
        entered.set_value();
        released.wait();
    };
    uint32_t id = 0;
    auto call = [&](const std::string& cmd, Json args) {
        args["cmd"] = cmd;
        args["callback"] = ++id;
        args["error"] = ++id;
        bridge.receive("main", args.dump());
    };
    call("plugin:store|set", store_args(kSettings, "message", "busy"));
    entered.get_future().wait();
    for (int i = 0; i < 200; ++i) call("plugin:store|save", store_args(kSettings));
    call("show_window", Json::object());
    const uint32_t show_callback = id - 1;

    auto answered = [&] {
        for (const auto& settled : page.answers())
            if (settled.id == show_callback) return true;
        return false;
    };
    loop.run_until(answered);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answered()) << "show_window waited for the store";
    release.set_value();
    store.service->shut_down();
    tasks.shut_down();
    loop.drain();
    EXPECT_EQ(page.answers().size(), 202u);
}

}  // namespace
}  // namespace zelo
