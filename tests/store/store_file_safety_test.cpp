// What the store does with files it cannot read, cannot parse, reaches through links, or finds
// half-written by an earlier run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <future>

#include "tests/store/store_harness.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using namespace zelo::testing;

// A file that cannot be read (here a link that points at itself) shows as an empty store, but
// no save may replace it: the save fails with the read's error. A `load` that succeeds later
// lets saves through again.
TEST(UnreadableFile, IsNeverReplacedByAStoreThatCouldNotReadIt) {
    StoreHarness store;
    const fs::path file = store.file(kSettings);
    fs::create_directories(file.parent_path());
    fs::create_symlink(kSettings, file);

    EXPECT_EQ(store.call("get", store_args(kSettings, "message")).value, nullptr);
    EXPECT_TRUE(store.call("set", store_args(kSettings, "message", "new")).ok);
    const Answer save = store.call("save", store_args(kSettings));
    EXPECT_FALSE(save.ok);
    EXPECT_EQ(save.value, Json("Too many levels of symbolic links (os error 40)"));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{kSettings});

    fs::remove(file);
    write_text(file, R"({"kept":1})");
    EXPECT_TRUE(store.call("load", store_args(kSettings)).ok);
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(file), R"({"kept":1,"message":"new"})");
}

// A file that could not be read when the store opened and can be read at a later save (its
// permissions fixed) is read then: its entries stay wherever this session changed nothing.
TEST(UnreadableFile, IsReadAgainAtTheNextSaveAndKeepsWhatTheSessionDidNotChange) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> fix;  // what becomes of the file before the second save
        std::optional<std::string> saved;          // the file after that save; nullopt: refused again
        std::vector<std::string> taken_in{};       // change events of that save: what the file brought
    };
    const auto replace_with = [](const std::string& text) {
        return [text](const fs::path& file) {
            fs::remove(file);
            write_text(file, text);
        };
    };
    const std::vector<Case> cases = {
        {"readable again",
         replace_with(R"({"color-mode":"dark","kept":[1],"message":"old","other":1e400,"timer-opts":[]})"),
         R"({"kept":[1],"message":"new","other":1e400,"timer-opts":[{"isDefault":true,"time":5}]})",
         {R"({"path":".settings.dat","key":"kept","value":[1]})",
          R"({"path":".settings.dat","key":"other","value":1.7976931348623157e+308})"}},
        {"still unreadable", [](const fs::path&) {}, std::nullopt},
        {"removed", [](const fs::path& file) { fs::remove(file); },
         R"({"message":"new","timer-opts":[{"isDefault":true,"time":5}]})"},
        {"damaged", replace_with(R"({"kept":)"), R"({"message":"new","timer-opts":[{"isDefault":true,"time":5}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store;
        const fs::path file = store.file(kSettings);
        fs::create_directories(file.parent_path());
        fs::create_symlink(kSettings, file);  // a link to itself: every read fails

        store.call("set", store_args(kSettings, "message", "new"));
        store.call("delete", store_args(kSettings, "color-mode"));
        store.call("set", store_args(kSettings, "timer-opts", Json::parse(R"([{"isDefault":true,"time":5}])")));
        EXPECT_EQ(store.call("save", store_args(kSettings)).value,
                  Json("Too many levels of symbolic links (os error 40)"));

        c.fix(file);
        const size_t events_before = store.events().size();
        const Answer save = store.call("save", store_args(kSettings));
        const auto events = store.events();
        std::vector<std::string> taken_in;
        for (auto event = events.begin() + static_cast<std::ptrdiff_t>(events_before); event != events.end(); ++event)
            taken_in.push_back(event->payload);
        EXPECT_EQ(taken_in, c.taken_in);
        EXPECT_EQ(save.ok, c.saved.has_value()) << save.value;
        if (c.saved) {
            EXPECT_EQ(read_text(file), *c.saved);
        } else {
            EXPECT_EQ(save.value, Json("Too many levels of symbolic links (os error 40)"));
            EXPECT_TRUE(fs::is_symlink(file));
        }
    }
}

// The same for a file of mode 000, as a user who may not read it. Root reads any file, so the
// store runs in a child process that gives up root first.
TEST(UnreadableFile, APermissionDeniedFileIsLeftAsItIs) {
    TempFolder folder;
    const fs::path data = folder.path() / "Zelo-Vay";
    const fs::path file = data / kSettings;
    write_text(file, R"({"message":"mine"})");
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(data, fs::perms::all);
    fs::permissions(file, fs::perms::none);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        StoreService service([](auto&, auto&) { return std::nullopt; }, [data] { return data; });
        if (call(service, "get", store_args(kSettings, "message")).value != nullptr) _exit(11);
        if (!call(service, "set", store_args(kSettings, "message", "new")).ok) _exit(12);
        const Answer save = call(service, "save", store_args(kSettings));
        if (save.ok) _exit(13);
        if (save.value != Json("Permission denied (os error 13)")) _exit(14);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: get, 12: set, 13: the save succeeded, "
                                         "14: another error text";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(read_text(file), R"({"message":"mine"})");
    EXPECT_EQ(names_in(data), std::vector<std::string>{kSettings});
}

// A file that was read but is not one JSON object is replaced at the next save, after its bytes
// are kept as "<name>.damaged" with one line on standard error. The copy is made once per
// damaged reading and replaced by the next one.
TEST(DamagedFile, IsKeptBesideTheNewFileBeforeTheFirstSave) {
    StoreHarness store;
    const fs::path file = store.file(kSettings);
    const fs::path kept = file.string() + ".damaged";
    write_text(file, R"({"message": "half)");

    EXPECT_EQ(store.call("length", store_args(kSettings)).value, 0);
    store.call("set", store_args(kSettings, "message", "new"));
    EXPECT_EQ(read_text(file), R"({"message": "half)") << "changed before the save";
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(file), R"({"message":"new"})");
    EXPECT_EQ(read_text(kept), R"({"message": "half)");
    const std::string line =
        "the file of store \".settings.dat\" could not be parsed and is replaced; its old "
        "content is kept in " +
        to_compact_text(Json(kept.string())) + "\n";
    EXPECT_EQ(store.diagnostics(), line);

    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(kept), R"({"message": "half)");
    EXPECT_EQ(store.diagnostics(), line) << "a second save kept a second copy";

    write_text(file, "[2]");
    EXPECT_FALSE(store.call("load", store_args(kSettings)).ok);
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    EXPECT_EQ(read_text(kept), "[2]");
    EXPECT_EQ(store.diagnostics(), line + line);
}

// People keep settings in a dotfiles folder and link them: a save replaces what the link points
// to, and the link stays. The temporary file is made beside the target, so the rename stays on
// one file system.
TEST(LinkedFile, SavesThroughTheLinkToItsTarget) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> links;  // link (under the data folder) -> target
        std::string target;                                      // under the temporary folder
        bool target_exists;
    };
    const std::vector<Case> cases = {
        {"relative", {{kSettings, "../dotfiles/zelo.json"}}, "dotfiles/zelo.json", true},
        {"absolute", {{kSettings, "<root>/dotfiles/zelo.json"}}, "dotfiles/zelo.json", true},
        {"chain", {{kSettings, "middle"}, {"middle", "../dotfiles/zelo.json"}}, "dotfiles/zelo.json", true},
        {"dangling", {{kSettings, "../dotfiles/new.json"}}, "dotfiles/new.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store;
        const fs::path root = store.file("").parent_path().parent_path();
        const fs::path target = root / c.target;
        fs::create_directories(target.parent_path());
        if (c.target_exists) write_text(target, R"({"message":"from dotfiles"})");
        fs::create_directories(store.file(""));
        for (const auto& [link, to] : c.links) {
            std::string resolved = to;
            if (resolved.starts_with("<root>")) resolved = root.string() + resolved.substr(6);
            fs::create_symlink(resolved, store.file(link));
        }

        const Json expected = c.target_exists ? Json("from dotfiles") : Json(nullptr);
        EXPECT_EQ(store.call("get", store_args(kSettings, "message")).value, expected);
        store.call("set", store_args(kSettings, "color-mode", "dark"));
        EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);

        EXPECT_TRUE(fs::is_symlink(store.file(kSettings)));
        const std::string saved = c.target_exists ? R"({"color-mode":"dark","message":"from dotfiles"})"
                                                  : R"({"color-mode":"dark"})";
        EXPECT_EQ(read_text(target), saved);
        for (const auto& name : names_in(target.parent_path())) EXPECT_EQ(name.find(".tmp-"), std::string::npos);
    }
}

// A run that was killed during a save leaves "<name>.tmp-<pid>" behind; the next run removes
// those of ended processes (and its own) when it first opens the store. A copy of the program
// that is running now may be in the middle of a save: its temporary file stays, as do files
// that only look similar.
TEST(StaleTemporaries, AreRemovedWhenAStoreIsFirstOpened) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);

    StoreHarness store;
    const fs::path data = store.file("");
    const std::string dead = std::to_string(ended);
    const std::string own = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    const std::vector<std::string> stale = {kSettings + ".tmp-" + dead, kSettings + ".tmp-" + own,
                                            kSettings + ".damaged.tmp-" + dead};
    const std::vector<std::string> kept = {
        kSettings,           kSettings + ".tmp-" + running, kSettings + ".tmp-" + dead + "x",
        kSettings + ".tmp-", "other.dat.tmp-" + dead,       "x" + kSettings + ".tmp-" + dead};
    for (const auto& name : stale) write_text(data / name, std::string(1000, 'x'));
    for (const auto& name : kept) write_text(data / name, name == kSettings ? R"({"a":1})" : "keep");

    EXPECT_EQ(store.call("get", store_args(kSettings, "a")).value, Json(1));
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(data), expected);
}

}  // namespace
}  // namespace zelo
