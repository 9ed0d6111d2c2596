// Saves that failed are tried again by the store itself, until one goes through: edits made
// while the folder could not be written reach the file once it can, with no further edit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/store/store_harness.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace zelo::testing;

const std::string kSaved = R"(store://saved {"path":".settings.dat"})";

// The events other than change events, as "name payload".
std::vector<std::string> saved_events(StoreHarness& store) {
    std::vector<std::string> saved;
    for (const auto& event : store.events()) {
        if (event.name != "store://change") saved.push_back(event.name + " " + event.payload);
    }
    return saved;
}

// A plain file where the data folder should be, put there after the store opened: no folder can
// be made there, so every save fails until it is gone.
void block_the_folder(StoreHarness& store) { write_text(store.file(kSettings).parent_path(), "in the way"); }
void unblock_the_folder(StoreHarness& store) { fs::remove(store.file(kSettings).parent_path()); }

bool eventually(const std::function<bool()>& condition) {
    for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

TEST(SaveRetry, AFailedSaveIsTriedAgainUntilItGoesThroughAndThenSaysSo) {
    StoreHarness store(20ms);
    store.call("set", store_args(kSettings, "message", "first"));  // opens the store: no file yet
    block_the_folder(store);
    EXPECT_FALSE(store.call("save", store_args(kSettings)).ok);
    store.call("set", store_args(kSettings, "color-mode", "dark"));
    EXPECT_FALSE(store.call("save", store_args(kSettings)).ok);
    std::this_thread::sleep_for(100ms);  // several retries, all failing, none reported
    EXPECT_TRUE(saved_events(store).empty());

    unblock_the_folder(store);
    ASSERT_TRUE(eventually([&] { return read_text(store.file(kSettings)).has_value(); }));
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"color-mode":"dark","message":"first"})");
    ASSERT_TRUE(eventually([&] { return !saved_events(store).empty(); }));
    std::this_thread::sleep_for(100ms);  // and no more retries once it went through
    EXPECT_EQ(saved_events(store), std::vector<std::string>{kSaved});
    EXPECT_EQ(store.diagnostics(), "");
}

// At shut-down, after the calls already received, a failed save is tried once more: a person
// who fixed the folder and quits at once loses nothing.
TEST(SaveRetry, ShuttingDownTriesAFailedSaveOnceMore) {
    StoreHarness store(1h);
    store.call("set", store_args(kSettings, "message", "first"));  // opens the store: no file yet
    block_the_folder(store);
    EXPECT_FALSE(store.call("save", store_args(kSettings)).ok);
    unblock_the_folder(store);
    store.start("set", store_args(kSettings, "message", "last"));

    store.service->shut_down();
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"message":"last"})");
    EXPECT_EQ(saved_events(store), std::vector<std::string>{kSaved});
}

// A save that went through after the failed one leaves nothing to retry; neither does a path
// the store refused.
TEST(SaveRetry, NothingIsRetriedOnceASaveWentThrough) {
    StoreHarness store(1h);
    store.call("set", store_args(kSettings, "message", "first"));  // opens the store: no file yet
    block_the_folder(store);
    EXPECT_FALSE(store.call("save", store_args(kSettings)).ok);
    unblock_the_folder(store);
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_FALSE(store.call("save", store_args("../outside")).ok);
    fs::remove(store.file(kSettings));

    store.service->shut_down();
    EXPECT_FALSE(fs::exists(store.file(kSettings)));
    EXPECT_TRUE(saved_events(store).empty());
}

}  // namespace
}  // namespace zelo
