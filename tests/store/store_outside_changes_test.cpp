// Other programs change the settings file while the store has it open: a sync tool replaces it,
// a person edits it by hand. The store takes in what they wrote for every key the person has not
// changed since, tells the windows, and never saves an older value over it.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "store/store_operations.h"
#include "tests/store/store_harness.h"
#include "tests/store/store_system.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using namespace zelo::testing;

// What a sync tool does: the new content goes to a temporary file that then takes the file's
// place. Windows refuses the rename while the file is open (here: the store reading it after its
// own save), so the tool tries again until the file is free.
void replace_by_rename(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.parent_path() / ".sync-temporary";
    write_text(temporary, text);
    for (std::error_code refused;; refused.clear()) {
        fs::rename(temporary, file, refused);
        if (!refused) return;
        ASSERT_TRUE(refused == std::errc::permission_denied || refused == std::errc::device_or_resource_busy)
            << refused.message();
        std::this_thread::yield();
    }
}

std::string change(const std::string& key, const std::string& value_json) {
    return R"({"path":".settings.dat","key":")" + key + R"(","value":)" + value_json + "}";
}

// Waits for each of `payloads` among the change events.
bool announced(StoreHarness& store, const std::vector<std::string>& payloads) {
    return store.wait_for_events([&](const std::vector<RecordedEvent>& events) {
        return std::all_of(payloads.begin(), payloads.end(), [&](const std::string& payload) {
            return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.payload == payload; });
        });
    });
}

size_t times_announced(StoreHarness& store, const std::string& payload) {
    const auto events = store.events();
    return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.payload == payload; });
}

TEST(OutsideChanges, MergeTable) {
    const Json file = Json::parse(R"({"a":1,"b":2,"c":3})");
    struct Case {
        std::string name;
        Json held;
        UnsavedChanges unsaved;
        Json merged;
    };
    const std::vector<Case> cases = {
        {"nothing unsaved: the file's values, and only those", Json::parse(R"({"a":0,"b":2,"gone":9})"), {}, file},
        {"an unsaved value wins over the file",
         {{"b", "set"}, {"d", 4}},
         {{"b", "d"}},
         Json::parse(R"({"a":1,"b":"set","c":3,"d":4})")},
        {"a saved value the file has since dropped goes",
         Json::parse(R"({"x":1,"y":2})"),
         {{"y"}},
         Json::parse(R"({"a":1,"b":2,"c":3,"y":2})")},
        {"an unsaved removal stays removed", Json::object(), {{"c"}}, Json::parse(R"({"a":1,"b":2})")},
        {"removed then set again", {{"c", "again"}}, {{"c"}}, Json::parse(R"({"a":1,"b":2,"c":"again"})")},
        {"cleared: nothing of the file", {{"d", 4}}, {{}, true}, Json::parse(R"({"d":4})")},
    };
    for (const Case& c : cases) EXPECT_EQ(merge_with_file(file, c.held, c.unsaved), c.merged) << c.name;
}

// The fault as a person met it: the file changed under the running program, which went on
// showing the old question and wrote it back at the next edit.
TEST(OutsideChanges, AReplacedOrRewrittenFileIsTakenInAndKeptByTheNextSave) {
    struct Case {
        std::string name;
        std::function<void(StoreHarness&, const fs::path&)> open;  // opens the store, with or without a file
        std::function<void(const fs::path&, const std::string&)> write;
    };
    const auto with_a_file = [](StoreHarness& store, const fs::path& file) {
        write_text(file, R"({"message":"Original question"})");
        EXPECT_EQ(store.call("get", store_args(kSettings, "message")).value, "Original question");
    };
    const auto first_run = [](StoreHarness& store, const fs::path&) {
        store.call("set", store_args(kSettings, "message", "Original question"));
        EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);  // makes the folder, which is then watched
    };
    std::vector<Case> cases = {
        {"replaced by a rename", with_a_file, replace_by_rename},
        {"written in place", with_a_file, write_text},
        {"first run, then replaced", first_run, replace_by_rename},
    };
    // A file linked into a dotfiles folder changes there.
    if (testing::kStoreSystem.links_files)
        cases.push_back(
            {"linked, its target replaced",
             [](StoreHarness& store, const fs::path& file) {
                 const fs::path target = file.parent_path().parent_path() / "dotfiles" / "zelo.json";
                 write_text(target, R"({"message":"Original question"})");
                 fs::create_directories(file.parent_path());
                 fs::create_symlink("../dotfiles/zelo.json", file);
                 EXPECT_EQ(store.call("get", store_args(kSettings, "message")).value, "Original question");
             },
             [](const fs::path& file, const std::string& text) { replace_by_rename(fs::canonical(file), text); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store;
        const fs::path file = store.file(kSettings);
        c.open(store, file);

        c.write(file, R"({"message":"Synced question","timer-opts":[{"isDefault":true,"time":5}]})");
        ASSERT_TRUE(announced(store, {change("message", R"("Synced question")"),
                                      change("timer-opts", R"([{"isDefault":true,"time":5}])")}));
        EXPECT_EQ(store.call("get", store_args(kSettings, "message")).value, "Synced question");

        store.call("set", store_args(kSettings, "color-mode", "light"));
        EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
        EXPECT_EQ(read_text(fs::canonical(file)),
                  R"({"color-mode":"light","message":"Synced question","timer-opts":[{"isDefault":true,"time":5}]})");
    }
}

// What the windows hear: each value that changes, null for a key the file dropped; nothing for a
// key the person changed and has not saved yet, which stays as they made it; nothing for the
// store's own saves, however many.
TEST(OutsideChanges, OnlyValuesThatChangeAreAnnouncedAndUnsavedOnesStay) {
    StoreHarness store;
    const fs::path file = store.file(kSettings);
    write_text(file, R"({"a":1,"b":2,"c":3})");
    for (int i = 0; i < 20; ++i) {
        store.call("set", store_args(kSettings, "a", i));
        store.call("save", store_args(kSettings));
    }
    store.call("set", store_args(kSettings, "c", "mine"));  // not saved

    replace_by_rename(file, R"({"a":19,"c":30,"d":4})");
    ASSERT_TRUE(announced(store, {change("b", "null"), change("d", "4")}));
    const auto events = store.events();
    ASSERT_EQ(events.size(), 23u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i].payload, change("a", std::to_string(i)));
    EXPECT_EQ(events[20].payload, change("c", R"("mine")"));
    EXPECT_EQ(store.call("entries", store_args(kSettings)).value, Json::parse(R"([["a",19],["c","mine"],["d",4]])"));

    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(file), R"({"a":19,"c":"mine","d":4})");
}

// The file is replaced while the store is busy and a save is already queued: the save runs
// before the watch can tell, so it must read the file itself. What it took in is not announced a
// second time when the watch does tell.
TEST(OutsideChanges, ASaveRacingAnOutsideWriteKeepsIt) {
    StoreHarness store;
    const fs::path file = store.file(kSettings);
    write_text(file, R"({"message":"Original question"})");
    store.call("get", store_args(kSettings, "message"));  // open, and watched

    std::promise<void> in_set;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    store.on_event = [&, first = true]() mutable {
        if (!std::exchange(first, false)) return;
        in_set.set_value();
        released.wait();
    };
    auto set = store.start("set", store_args(kSettings, "color-mode", "light"));
    in_set.get_future().wait();
    auto save = store.start("save", store_args(kSettings));
    replace_by_rename(file, R"({"message":"Synced question"})");
    release.set_value();

    EXPECT_TRUE(set.get().ok);
    EXPECT_TRUE(save.get().ok);
    EXPECT_EQ(read_text(file), R"({"color-mode":"light","message":"Synced question"})");

    // A later change, once announced, shows that the watch has told of the first one as well.
    replace_by_rename(file, R"({"color-mode":"light","message":"Synced question","later":true})");
    ASSERT_TRUE(announced(store, {change("later", "true")}));
    EXPECT_EQ(times_announced(store, change("message", R"("Synced question")")), 1u);
}

// What a damaged outside write does, as the watch finds it: no value changes and none is
// announced; the next save keeps the damaged bytes beside the file, as for a file found damaged at
// start, and writes the values in force. A good write before that save leaves nothing to keep.
TEST(OutsideChanges, ADamagedWriteIsKeptAsideByTheNextSave) {
    for (const bool repaired_before_the_save : {false, true}) {
        SCOPED_TRACE(repaired_before_the_save ? "repaired before the save" : "still damaged at the save");
        TempFolder folder;
        std::ostringstream diagnostics;
        const StoreFiles files([&] { return folder.path(); }, diagnostics);
        std::vector<std::string> events;
        const EventSender send = [&](const std::string&, const nlohmann::ordered_json& payload) {
            events.push_back(payload.dump());
            return std::nullopt;
        };
        const fs::path file = folder.path() / kSettings;
        const fs::path kept = file.string() + ".damaged";
        write_text(file, R"({"message":"Mine"})");
        Store store;
        store.entries = files.load(kSettings, store.file);

        write_text(file, R"({"message":"Half wr)");
        take_in_file_changes(kSettings, store, files, send);
        EXPECT_EQ(store.entries, Json::parse(R"({"message":"Mine"})"));
        EXPECT_TRUE(events.empty());
        if (repaired_before_the_save) {
            write_text(file, R"({"message":"Whole"})");
            take_in_file_changes(kSettings, store, files, send);
            EXPECT_EQ(events, std::vector<std::string>{change("message", R"("Whole")")});
        }

        const StoreCall save{"save", kSettings, {}, nullptr};
        apply_store_call(save, store, files, send);
        if (repaired_before_the_save) {
            EXPECT_EQ(read_text(file), R"({"message":"Whole"})");
            EXPECT_FALSE(fs::exists(kept));
        } else {
            EXPECT_EQ(read_text(file), R"({"message":"Mine"})");
            EXPECT_EQ(read_text(kept), R"({"message":"Half wr)");
            EXPECT_NE(diagnostics.str().find("could not be parsed"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zelo
