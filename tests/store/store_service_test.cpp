/*
 * Puts a StoreService through its operations one at a time and compares the answers, the change
 * events and the exact text of the file with what is expected. Each test builds its own
 * StoreHarness, so it starts with a fresh folder and no store open. Apart from the last test,
 * calls run in the order written, because the harness's call() waits for each answer; later lines
 * therefore lean on the state earlier ones left. What a call leaves in memory, in the file and in
 * the event list is checked separately, since an operation may touch one and not the others.
 */
#include <gtest/gtest.h>

#include "host/base/args.h"
#include "tests/store/store_harness.h"
#include "tests/store/store_system.h"

namespace zelo {
namespace {

using namespace zelo::testing;

// An operation with nothing to return answers JSON null, so callers pass nullptr here. The value
// is printed when ok is false, as it then holds the error text.
void expect_success(const Answer& answer, const Json& value) {
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, value);
}

// The whole text must match, not just a part of it, so a changed error wording fails these tests.
void expect_failure(const Answer& answer, const std::string& text) {
    EXPECT_FALSE(answer.ok) << "answered " << answer.value;
    EXPECT_EQ(answer.value, Json(text));
}

TEST(StoreService, FirstRunStartsEmptyAndTheFirstSaveCreatesFolderAndFile) {
    StoreHarness store;
    expect_success(store.call("get", store_args(kSettings, "message")), nullptr);
    expect_success(store.call("length", store_args(kSettings)), 0);
    // The harness names the data folder but does not create it, so it would exist here only if the
    // get or the length had made it.
    EXPECT_FALSE(std::filesystem::exists(store.file(kSettings).parent_path()));

    expect_success(store.call("save", store_args(kSettings)), nullptr);
    // A store without entries is still written, as an empty object.
    EXPECT_EQ(read_text(store.file(kSettings)), "{}");
}

TEST(StoreService, EveryOperationAnswersAndChangesTheStore) {
    StoreHarness store;
    const Json timer = Json::parse(R"({"time":15,"isDefault":true})");
    // One call with the answer it must give, in the state left by the steps before it.
    struct Step {
        std::string operation;
        Json args;
        Json answer;
    };
    // The order matters: three sets make length 3, the delete of "nothing" makes it 2 and reset
    // makes it 0. A key set to null answers get just as an absent key does, and only has tells the
    // two apart. Keys, values and entries come in name order, with the empty key first.
    const std::vector<Step> steps = {
        {"set", store_args(kSettings, "timer", timer), nullptr},
        {"set", store_args(kSettings, "", "empty key"), nullptr},
        {"set", store_args(kSettings, "nothing", nullptr), nullptr},
        {"has", store_args(kSettings, "nothing"), true},
        {"get", store_args(kSettings, "nothing"), nullptr},
        {"has", store_args(kSettings, "absent"), false},
        {"get", store_args(kSettings, ""), "empty key"},
        {"get", store_args(kSettings, "timer"), timer},
        {"length", store_args(kSettings), 3},
        {"keys", store_args(kSettings), Json::array({"", "nothing", "timer"})},
        {"values", store_args(kSettings), Json::array({"empty key", nullptr, timer})},
        {"entries", store_args(kSettings),
         Json::array(
             {Json::array({"", "empty key"}), Json::array({"nothing", nullptr}), Json::array({"timer", timer})})},
        {"delete", store_args(kSettings, "absent"), false},
        {"delete", store_args(kSettings, "nothing"), true},
        {"length", store_args(kSettings), 2},
        {"reset", store_args(kSettings), nullptr},
        {"length", store_args(kSettings), 0},
        {"clear", store_args(kSettings), nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.operation + " " + step.args.dump());
        expect_success(store.call(step.operation, step.args), step.answer);
    }
    // Answers keep object members in name order, whatever order they were set in.
    EXPECT_EQ(to_compact_text(timer), R"({"isDefault":true,"time":15})");
}

// Nine calls give seven events here: the delete of an absent key, the second clear and the reset
// of an empty store add none, while the first clear sends one for each key it removes.
TEST(StoreService, SendsChangeEventsOnlyForRealChanges) {
    StoreHarness store;
    store.call("set", store_args(kSettings, "a", 1));
    store.call("set", store_args(kSettings, "a", 1));  // same value: still an event
    store.call("set", store_args(kSettings, "b", Json::parse(R"({"z":1,"y":2})")));
    store.call("delete", store_args(kSettings, "absent"));
    store.call("delete", store_args(kSettings, "a"));
    store.call("set", store_args(kSettings, "c", true));
    store.call("clear", store_args(kSettings));
    store.call("clear", store_args(kSettings));  // empty: no event
    store.call("reset", store_args(kSettings));

    std::vector<std::string> payloads;
    for (const auto& event : store.events()) {
        EXPECT_EQ(event.name, "store://change");
        payloads.push_back(event.payload);
    }
    // The full list is compared, so an extra, missing or reordered event fails. The payload keeps
    // path, key, value in that order, but members inside a value are sorted: z, y was set and y, z
    // is sent. A removal is sent as null, and clear goes through its keys in name order, b before
    // c.
    EXPECT_EQ(payloads, (std::vector<std::string>{
                            R"({"path":".settings.dat","key":"a","value":1})",
                            R"({"path":".settings.dat","key":"a","value":1})",
                            R"({"path":".settings.dat","key":"b","value":{"y":2,"z":1}})",
                            R"({"path":".settings.dat","key":"a","value":null})",
                            R"({"path":".settings.dat","key":"c","value":true})",
                            R"({"path":".settings.dat","key":"b","value":null})",
                            R"({"path":".settings.dat","key":"c","value":null})",
                        }));
}

TEST(StoreService, AFailedEventFailsTheCallButKeepsTheChange) {
    StoreHarness store;
    store.call("set", store_args(kSettings, "a", 1));
    store.call("set", store_args(kSettings, "b", 2));
    store.fail_events_with("failed to send event: the event loop has ended");
    // The harness returns this text from its sender without recording the event, and the service
    // passes it on as the call's answer.
    expect_failure(store.call("set", store_args(kSettings, "a", 5)), "failed to send event: the event loop has ended");
    expect_failure(store.call("clear", store_args(kSettings)), "failed to send event: the event loop has ended");
    store.fail_events_with(std::nullopt);
    // Both keys are gone although clear answered with a failure, so a failed event does not stop
    // it halfway.
    expect_success(store.call("length", store_args(kSettings)), 0);
}

TEST(StoreService, SavesTheExactTextOfItsEntries) {
    StoreHarness store;
    store.call("set", store_args(kSettings, "timer-opts", Json::parse(R"([{"time":15,"isDefault":true}])")));
    store.call("set", store_args(kSettings, "message", "\u0001caf\u00e9 / \u007f"));
    store.call("set", store_args(kSettings, "n", Json::parse("[-1, 2, 0.5]")));
    expect_success(store.call("save", store_args(kSettings)), nullptr);
    // Control character 1 is written as an escape, while the accented letter goes out as its two
    // UTF-8 bytes and 0x7F and the slash stay as they are. The text has no spaces or line ends
    // between members.
    EXPECT_EQ(read_text(store.file(kSettings)),
              "{\"message\":\"\\u0001caf\xC3\xA9 / \x7F\",\"n\":[-1,2,0.5],"
              "\"timer-opts\":[{\"isDefault\":true,\"time\":15}]}");
}

TEST(StoreService, ReadsItsFileAtFirstUse) {
    StoreHarness store;
    // Written before the first call, because that call is what opens the store and reads the file.
    // A repeated key takes its last value, and white space after the object is accepted.
    write_text(store.file(kSettings), "{\"message\":\"hi\",\"message\":\"last\",\"n\":1}\n \r\n\t");
    expect_success(store.call("get", store_args(kSettings, "message")), "last");
    expect_success(store.call("get", store_args(kSettings, "n")), 1);
}

// A hand-edited value the JSON reader refuses outright (a number too large, a lone surrogate)
// is a wrong value of its key only; the file keeps it as written until that key is set or
// removed, whatever else is saved meanwhile.
TEST(StoreService, AValueReadOnlyAsAWrongOneStaysInTheFileUntilItsKeyChanges) {
    StoreHarness store;
    write_text(store.file(kSettings),
               R"({"message":"\ud800","timer-opts":[{"isDefault":true,"time":1e400}],"x":-1e999})");
    // A lone surrogate has no UTF-8 form, so it reads as the replacement character U+FFFD, these
    // three bytes.
    expect_success(store.call("get", store_args(kSettings, "message")), "\xEF\xBF\xBD");
    // 1e400 is beyond the range of a double and reads as the largest finite one; the rest of the
    // value around it is unaffected.
    expect_success(store.call("get", store_args(kSettings, "timer-opts")),
                   Json::parse(R"([{"isDefault":true,"time":1.7976931348623157e308}])"));

    store.call("set", store_args(kSettings, "color-mode", "dark"));
    expect_success(store.call("save", store_args(kSettings)), nullptr);
    // The new key is saved next to the old spellings: 1e400 is written back, not the number that
    // get answered.
    EXPECT_EQ(read_text(store.file(kSettings)),
              R"({"color-mode":"dark","message":"\ud800","timer-opts":[{"isDefault":true,"time":1e400}],"x":-1e999})");

    // Set to the very value it was read as, it is the person's value now.
    store.call("set", store_args(kSettings, "message", "\xEF\xBF\xBD"));
    store.call("set", store_args(kSettings, "timer-opts", Json::parse(R"([{"isDefault":true,"time":5}])")));
    store.call("delete", store_args(kSettings, "x"));
    expect_success(store.call("save", store_args(kSettings)), nullptr);
    // Each of the three keys has now been set or deleted, so none of the old spellings is left,
    // and x is gone altogether.
    EXPECT_EQ(
        read_text(store.file(kSettings)),
        "{\"color-mode\":\"dark\",\"message\":\"\xEF\xBF\xBD\",\"timer-opts\":[{\"isDefault\":true,\"time\":5}]}");
}

TEST(StoreService, ADamagedFileLeavesTheStoreEmptyAndTheFileUntilTheNextSave) {
    // These cover valid JSON that is not an object, text that is not JSON, an empty file, and a
    // good object followed by more. In the last two, the leading object is not used either: length
    // is 0, not 1.
    for (const std::string damaged : {"[]", "42", "not json", "", "{\"a\":1} trailing", "{\"a\":1}{}"}) {
        SCOPED_TRACE("file: " + damaged);
        StoreHarness store;
        write_text(store.file(kSettings), damaged);
        expect_success(store.call("length", store_args(kSettings)), 0);
        expect_success(store.call("set", store_args(kSettings, "k", "v")), nullptr);
        // A set changes memory only; the damaged text stays until the save replaces it.
        EXPECT_EQ(read_text(store.file(kSettings)), damaged);
        expect_success(store.call("save", store_args(kSettings)), nullptr);
        EXPECT_EQ(read_text(store.file(kSettings)), R"({"k":"v"})");
    }
}

TEST(StoreService, LoadMergesTheFileIntoMemory) {
    StoreHarness store;
    store.call("set", store_args(kSettings, "only-in-memory", 1));
    store.call("set", store_args(kSettings, "both", "memory"));
    // This must come after the first set, which opened the store while there was no file. Written
    // earlier, the file would be read at opening and the load would have nothing new to merge.
    write_text(store.file(kSettings), R"({"both":"file","only-in-file":2})");
    expect_success(store.call("load", store_args(kSettings)), nullptr);
    // The file wins for "both" even though its value in memory was never saved, and a key the file
    // lacks stays. The merge for outside changes differs: there an unsaved value wins.
    expect_success(store.call("entries", store_args(kSettings)),
                   Json::parse(R"([["both","file"],["only-in-file",2],["only-in-memory",1]])"));
    // The two events are those of the two sets above.
    EXPECT_TRUE(store.events().size() == 2) << "load sends no events";
}

TEST(StoreService, LoadReportsMissingAndDamagedFiles) {
    StoreHarness store;
    // The folder is missing too.
    const Answer missing = store.call("load", store_args("missing.dat"));
    EXPECT_FALSE(missing.ok);
    // Only the end is compared, as the system's own wording for a missing file differs between
    // platforms.
    EXPECT_TRUE(missing.value.get<std::string>().ends_with(testing::kStoreSystem.missing_file_error)) << missing.value;
    expect_success(store.call("length", store_args("missing.dat")), 0);

    // The set below opens this store and passes over the damaged file without an error; only the
    // explicit load reports it.
    write_text(store.file("bad.dat"), "[1]");
    store.call("set", store_args("bad.dat", "kept", true));
    expect_failure(store.call("load", store_args("bad.dat")),
                   "Failed to deserialize store. invalid type: array, expected a JSON object at line 1 column 1");
    // A failed load leaves the entries in memory as they were.
    expect_success(store.call("keys", store_args("bad.dat")), Json::array({"kept"}));
}

TEST(StoreService, StorePathsAreIndependentAndMayBeNested) {
    StoreHarness store;
    store.call("set", store_args(kSettings, "k", "settings"));
    store.call("set", store_args("a/b.dat", "k", "nested"));
    // The folder "a" does not exist yet, so the save has to create it inside the data folder.
    expect_success(store.call("save", store_args("a/b.dat")), nullptr);
    expect_success(store.call("save", store_args(kSettings)), nullptr);
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"k":"settings"})");
    EXPECT_EQ(read_text(store.file("a/b.dat")), R"({"k":"nested"})");
    // Index 1 is the second set; its event carries the store path just as the caller gave it.
    EXPECT_EQ(store.events()[1].payload, R"({"path":"a/b.dat","key":"k","value":"nested"})");
}

TEST(StoreService, RefusesPathsOutsideTheDataFolder) {
    StoreHarness store;
    struct Case {
        std::string path;
        std::string shown;  // as the error text writes it
    };
    // The last path has an explicit length of 3 because a plain literal would end at its zero
    // byte. It is also the one case where the shown text differs from the path.
    const std::vector<Case> refused = {{"../x", "../x"},     {"a/../../x", "a/../../x"},
                                       {"/etc/x", "/etc/x"}, {"", ""},
                                       {".", "."},           {"a/", "a/"},
                                       {"a/..", "a/.."},     {std::string("a\0b", 3), "a\\0b"}};
    for (const auto& [path, shown] : refused) {
        SCOPED_TRACE("path: " + shown);
        // One operation that reads and one that writes, so the path is checked for both. The key
        // is there because get requires one.
        for (const std::string operation : {"get", "save"}) {
            expect_failure(store.call(operation, store_args(path, "k")),
                           "invalid store path `" + shown +
                               "`: must be a relative file path inside the application's data folder");
        }
    }
    // A leading "./" is accepted, and two dots within a name are not a step to the parent folder.
    expect_success(store.call("save", store_args("./ok..dat")), nullptr);
    EXPECT_EQ(read_text(store.file("ok..dat")), "{}");
    // "../x" would land beside the data folder. The check comes after the save above, which
    // created that folder: on POSIX systems a path through a missing folder never resolves, so the
    // check would pass whatever had happened.
    EXPECT_FALSE(std::filesystem::exists(store.file("../x")));
}

TEST(StoreService, AnswersWhenTheDataFolderIsUnknownAndRetriesTheFirstLoadLater) {
    StoreHarness store;
    write_text(store.file(kSettings), R"({"message":"kept"})");
    store.set_resolvable(false);
    // The failed first load must not leave an empty store open, or the next get would answer null
    // instead of "kept".
    expect_failure(store.call("get", store_args(kSettings, "message")), "failed to resolve app dir");
    store.set_resolvable(true);
    expect_success(store.call("get", store_args(kSettings, "message")), "kept");
    store.set_resolvable(false);
    expect_failure(store.call("save", store_args(kSettings)), "failed to resolve app dir");
    expect_failure(store.call("load", store_args(kSettings)), "failed to resolve app dir");
    // Once open, the store answers from memory, so get works without a data folder while save and
    // load fail.
    expect_success(store.call("get", store_args(kSettings, "message")), "kept");
}

TEST(StoreService, AFailureDoesNotBlockTheNextOperation) {
    StoreHarness store;
    // A file standing where the folder should be makes the save fail.
    write_text(store.file("blocked"), "x");
    // The set works although the path can never be saved, as it does not write to the folder.
    store.call("set", store_args("blocked/s.dat", "k", 1));
    expect_failure(store.call("save", store_args("blocked/s.dat")), "Not a directory (os error 20)");
    // A sender that throws is a fault inside the lock; it fails that call alone.
    store.on_event = [] { throw std::runtime_error("sender broke"); };
    // The exception's text becomes the answer, and the next set on the same store still gets
    // through, so the lock was released.
    expect_failure(store.call("set", store_args(kSettings, "k", 1)), "sender broke");
    // The harness reads on_event without its own lock, so it is changed only once the call that
    // used it has answered.
    store.on_event = nullptr;
    expect_success(store.call("set", store_args(kSettings, "k", 2)), nullptr);
    expect_success(store.call("save", store_args(kSettings)), nullptr);
    EXPECT_EQ(read_text(store.file(kSettings)), R"({"k":2})");
}

TEST(StoreService, ChecksArgumentsBeforeRunning) {
    StoreHarness store;
    struct Case {
        std::string operation;
        Json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"get", Json::object(), "invalid args `path` for command `get`: missing field `path`"},
        {"length",
         {{"path", 7}},
         "invalid args `path` for command `length`: invalid type: number 7, expected a string"},
        {"set", {{"path", kSettings}, {"key", "k"}}, "invalid args `value` for command `set`: missing field `value`"},
        {"has",
         {{"path", kSettings}, {"key", nullptr}},
         "invalid args `key` for command `has`: invalid type: null, expected a string"},
        {"delete", {{"path", kSettings}}, "invalid args `key` for command `delete`: missing field `key`"},
    };
    // Bad arguments are thrown out of handle() to the caller and not given as an answer, hence the
    // try block. An explicit null key gets a different text from a missing one.
    for (const auto& [operation, args, error] : cases) {
        try {
            store.call(operation, args);
            ADD_FAILURE() << operation << " ran with " << args;
        } catch (const InvalidArgs& invalid) {
            EXPECT_EQ(std::string(invalid.what()), error);
        }
    }
    // An unknown operation, by contrast, is answered as a failure and does not throw.
    expect_failure(store.call("nope", store_args(kSettings)), "command nope not found");
    // Nothing of the refused calls reached a store.
    expect_success(store.call("length", store_args(kSettings)), 0);
}

TEST(StoreService, RefusesAValueTooDeepToReadBack) {
    StoreHarness store;
    Json deep = nullptr;
    // 127 arrays around a null, inside the file's own top-level object, make 128 levels in the
    // saved text.
    for (int level = 0; level < 127; ++level) deep = Json::array({deep});
    expect_success(store.call("set", store_args(kSettings, "deep", deep)), nullptr);
    store.call("save", store_args(kSettings));
    // Reading the file back shows that the deepest value set accepts is also one the store can
    // load.
    expect_success(store.call("load", store_args(kSettings)), nullptr);

    // One array more, 128, is refused as an invalid argument before it reaches the store, so it
    // can never be saved into a file that would not load.
    EXPECT_THROW(store.call("set", store_args(kSettings, "deeper", Json::array({deep}))), InvalidArgs);
    expect_success(store.call("has", store_args(kSettings, "deeper")), false);
}

TEST(StoreService, CurrentValueIsWhatFinishedOperationsLeftAndNeverWaitsForQueuedOnes) {
    StoreHarness store;
    write_text(store.file(kSettings), R"({"wait":false})");
    // current_value does not open the store itself: the file has the key, but nothing is known of
    // it until an operation has run.
    EXPECT_EQ(store.service->current_value(kSettings, "wait"), std::nullopt);  // not open yet

    // Any key would do, even an absent one; the call is made to open the store.
    expect_success(store.call("get", store_args(kSettings, "other")), nullptr);
    EXPECT_EQ(store.service->current_value(kSettings, "wait"), Json(false));  // read from the file
    EXPECT_EQ(store.service->current_value(kSettings, "absent"), std::nullopt);

    // A set held up in the middle (its change event blocks), with a save queued behind it.
    std::promise<void> entered, release;
    // Good for a single event: a promise can be set only once, and the set below is the only call
    // here that sends an event.
    store.on_event = [&] {
        entered.set_value();
        release.get_future().wait();
    };
    // start() rather than call(), which would wait for an answer that cannot come before the
    // release further down.
    auto set = store.start("set", store_args(kSettings, "wait", true));
    auto save = store.start("save", store_args(kSettings));
    // Without this wait the value could be read before the set had begun, and the next check would
    // prove nothing.
    entered.get_future().wait();
    // Still the old value, though the set has got as far as its event: a change shows here only
    // once its operation has finished.
    EXPECT_EQ(store.service->current_value(kSettings, "wait"), Json(false));
    // This has to come before set.get(), which would otherwise wait for ever on the blocked
    // worker.
    release.set_value();
    EXPECT_TRUE(set.get().ok);
    EXPECT_EQ(store.service->current_value(kSettings, "wait"), Json(true));
    EXPECT_TRUE(save.get().ok);
}

}  // namespace
}  // namespace zelo
