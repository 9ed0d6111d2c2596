/*
 * Checks what happens to stores held in memory when the program ends. The first two tests fill
 * stores with `set`, never call `save`, and let `exit_save` write them, comparing the files and
 * the error text it puts in the stream. The last test stops an operation midway with promises, so
 * that `hold_for_exit` meets one running and one queued operation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/store/store_harness.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;
using testing::StoreHarness;
using testing::read_text;
using testing::store_args;
using testing::write_text;

TEST(ExitSave, SavesEveryStoreAndReportsEachOneItCannotWrite) {
    StoreHarness store;
    // A plain file named `blocked` means `blocked/x.dat` can have no parent folder, so its write
    // fails with error 20.
    write_text(store.file("blocked"), "a file where a folder should be");
    store.call("set", store_args(".settings.dat", "k", "settings"));
    store.call("set", store_args("blocked/x.dat", "k", "lost"));
    store.call("set", store_args("z/other.dat", "k", "other"));

    std::ostringstream errors;
    store.service->exit_save(errors);

    // The whole text is compared: one failing store adds one line, and the other two are still
    // written.
    EXPECT_EQ(errors.str(), "failed to save store \"blocked/x.dat\" with error Io(Not a directory (os error 20))\n");
    EXPECT_EQ(read_text(store.file(".settings.dat")), R"({"k":"settings"})");
    EXPECT_EQ(read_text(store.file("z/other.dat")), R"({"k":"other"})");
}

TEST(ExitSave, ReportsAnUnknownDataFolderPerStore) {
    StoreHarness store;
    store.call("set", store_args("a.dat", "k", 1));
    store.call("set", store_args("b.dat", "k", 1));
    // Switched off only after both sets, so the folder is missing for the exit save alone.
    store.set_resolvable(false);
    std::ostringstream errors;
    store.service->exit_save(errors);
    EXPECT_EQ(errors.str(),
              "failed to save store \"a.dat\" with error Internal(failed to resolve app dir)\n"
              "failed to save store \"b.dat\" with error Internal(failed to resolve app dir)\n");
}

TEST(HoldForExit, WaitsForTheRunningOperationButNotForQueuedOnes) {
    StoreHarness store;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // `first` makes only the first event block; later ones return at once.
    store.on_event = [&entered, released, first = true]() mutable {
        if (!std::exchange(first, false)) return;
        entered.set_value();
        released.wait();
    };
    auto running = store.start("set", store_args(".settings.dat", "k", "v"));
    // Without this wait, the hold could begin before the `set` is running.
    entered.get_future().wait();
    auto queued = store.start("save", store_args(".settings.dat"));

    auto held = std::async(std::launch::async, [&] { store.service->hold_for_exit(); });
    EXPECT_EQ(held.wait_for(100ms), std::future_status::timeout) << "returned while an operation was running";
    release.set_value();
    EXPECT_EQ(held.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(running.get().ok);

    EXPECT_EQ(queued.wait_for(200ms), std::future_status::timeout) << "a queued operation ran after the hold";
    EXPECT_FALSE(std::filesystem::exists(store.file(".settings.dat")));
    // The exit save must not wait for a lock that is never released.
    std::ostringstream errors;
    store.service->exit_save(errors);
    EXPECT_FALSE(std::filesystem::exists(store.file(".settings.dat")));
    store.keep_running_at_exit();
}

}  // namespace
}  // namespace zelo
