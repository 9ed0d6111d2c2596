// Start at login: the entry the program writes, and how the service chooses between the
// desktop's Background portal and an entry of its own.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <optional>
#include <sstream>

#include "host/freedesktop/autostart_entry.h"
#include "src/app_autostart.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

// The program a desktop starts for `entry`: the Exec value read as the desktop entry format
// says (string escapes, then shell-like quoting, then field codes).
std::optional<std::string> started_program(const std::string& entry) {
    // Gives nullopt for text that does not load, has no Exec, or whose Exec does not split into
    // exactly one word, so a bad entry shows as a mismatch in the caller's comparison.
    GKeyFile* file = g_key_file_new();
    std::optional<std::string> program;
    if (g_key_file_load_from_data(file, entry.data(), entry.size(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        gchar** argv = nullptr;
        gint argc = 0;
        // The single-word check catches missing quotes: an unquoted /home/ann/my apps/zelo-vay
        // would split into two words and give no program.
        if (exec != nullptr && g_shell_parse_argv(exec, &argc, &argv, nullptr) && argc == 1) {
            std::string argument = argv[0];
            // The search resumes after the percent sign that was kept, so each pair shrinks once:
            // "%%%%" becomes "%%", not "%".
            for (auto at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
                argument.erase(at, 1);
            program = argument;
        }
        // Both frees accept null, so this also holds when Exec was missing or could not be split.
        g_strfreev(argv);
        g_free(exec);
    }
    g_key_file_free(file);
    return program;
}

TEST(AutostartEntry, ExecStartsExactlyTheProgramWhateverItsPath) {
    for (const std::string path :
         {"/usr/bin/zelo-vay", "/home/ann/my apps/zelo-vay", "/opt/100%/zelo-vay", "/home/$USER/zelo-vay",
          "/tmp/a\"b'c/zelo-vay", "/tmp/back\\slash/zelo-vay", "/tmp/`x`;(y)&|<>~*?#/zelo-vay", "/home/zoë/zelo-vay"}) {
        const std::string entry = autostart_entry_text("Zelo Vay", path);
        EXPECT_EQ(started_program(entry), path) << entry;
    }
    // The round trip above would accept needless quoting too; this pins the exact text, with a
    // plain path left unquoted.
    EXPECT_EQ(autostart_entry_text("Zelo Vay", "/usr/bin/zelo-vay"),
              "[Desktop Entry]\nType=Application\nName=Zelo Vay\nExec=/usr/bin/zelo-vay\n");
}

// The byte 0xff is never valid in UTF-8, and a raw line break would end the Exec line early.
TEST(AutostartEntry, RefusesPathsAnEntryCannotHold) {
    for (const std::string& path : {std::string("/tmp/bad\xff/zelo-vay"), std::string("/tmp/new\nline/zelo-vay")})
        EXPECT_THROW(autostart_entry_text("Zelo Vay", path), std::invalid_argument) << path;
}

// Linux adds " (deleted)" to the target of /proc/self/exe once the running file has been unlinked
// or replaced; the suffix has to go for the path to name the new file.
TEST(AutostartEntry, AProgramReplacedByAnUpgradeIsStartedFromTheSamePath) {
    EXPECT_EQ(program_from_link("/usr/bin/zelo-vay (deleted)"), "/usr/bin/zelo-vay");
    EXPECT_EQ(program_from_link("/usr/bin/zelo-vay"), "/usr/bin/zelo-vay");
}

// A portal that answers at once as the test says, and records what it was asked.
class FakePortal final : public BackgroundPortal {
public:
    bool present = false;
    PortalOutcome outcome = PortalOutcome::NotHandled;
    std::vector<std::pair<bool, std::vector<std::string>>> requests;

    void find(std::function<void(bool)> done) override { done(present); }
    void request_autostart(bool enable, const std::vector<std::string>& commandline,
                           std::function<void(PortalOutcome)> done) override {
        // Recorded before the answer goes out, so a test that has its answer can already see the
        // request.
        requests.emplace_back(enable, commandline);
        done(outcome);
    }
};

class AutostartServiceTest : public ::testing::Test {
protected:
    // Static because it initializes config_ while the fixture is still being built. mkdtemp
    // overwrites the X's in place, so it needs a writable string.
    static fs::path make_folder() {
        std::string pattern = (fs::temp_directory_path() / "zelo-autostart-XXXXXX").string();
        return mkdtemp(pattern.data());
    }
    void TearDown() override {
        // The runner stops before the folder its tasks write to is deleted.
        tasks_.shut_down();
        fs::remove_all(config_);
    }

    // Blocks until the service answers, which keeps the captured local promise alive. The service
    // must answer exactly once: a second answer would make set_value throw, and none would hang
    // the test.
    Answer call(const std::string& operation, const Json& args = Json::object()) {
        std::promise<Answer> answer;
        service_.handle(operation, args, {}, [&answer](Answer a) { answer.set_value(std::move(a)); });
        return answer.get_future().get();
    }
    Answer set(bool enabled) { return call("set", {{"enabled", enabled}}); }
    std::optional<std::string> entry() const {
        std::ifstream in(entry_file());
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path entry_file() const { return config_ / "autostart" / "zelo-vay.desktop"; }

    // Declaration order matters: service_ is built from the path in config_, from portal_ and from
    // tasks_, so it comes last and is destroyed first.
    const fs::path config_ = make_folder();
    FakePortal portal_;
    TaskRunner tasks_{1};
    AutostartService service_{std::make_shared<AutostartFile>(entry_file(), "Zelo Vay"), portal_, tasks_};
};

TEST_F(AutostartServiceTest, WithoutAPortalWritesAndDeletesItsOwnEntry) {
    EXPECT_EQ(call("get").value, false);
    const Answer on = set(true);
    EXPECT_TRUE(on.ok && on.value == true) << on.value;
    EXPECT_EQ(started_program(entry().value_or("")), fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(call("get").value, true);
    EXPECT_EQ(set(true).value, true) << "turning it on again";

    const Answer off = set(false);
    EXPECT_TRUE(off.ok && off.value == false) << off.value;
    EXPECT_FALSE(fs::exists(entry_file()));
    EXPECT_EQ(call("get").value, false);
    EXPECT_EQ(set(false).value, false) << "turning it off again";
    // A default-constructed iterator is the end iterator, so equality means the folder is empty,
    // with no temporary file left in it.
    EXPECT_EQ(fs::directory_iterator(config_ / "autostart"), fs::directory_iterator()) << "nothing else was left";
}

TEST_F(AutostartServiceTest, APortalThatHandlesItIsUsedAndNoEntryOfOurOwnStays) {
    portal_.present = true;
    portal_.outcome = PortalOutcome::Done;
    fs::create_directories(entry_file().parent_path());
    // The text is not a valid desktop entry, yet "get" below answers true: the file's presence is
    // what counts.
    std::ofstream(entry_file()) << "an entry written before the portal came";

    EXPECT_EQ(call("get").value, true) << "the entry is there";
    EXPECT_EQ(set(true).value, true);
    ASSERT_EQ(portal_.requests.size(), 1u);
    EXPECT_TRUE(portal_.requests[0].first);
    // The portal gets the bare path as one argument, without the quoting an Exec line needs.
    EXPECT_EQ(portal_.requests[0].second, std::vector<std::string>{fs::read_symlink("/proc/self/exe").string()});
    EXPECT_FALSE(fs::exists(entry_file()));
    // With a portal present and no file, the state is unknown and the answer is null; without a
    // portal the same check gives false.
    EXPECT_EQ(call("get").value, nullptr) << "only the page's own record knows now";
    EXPECT_EQ(set(false).value, false);
    EXPECT_FALSE(portal_.requests[1].first);
}

TEST_F(AutostartServiceTest, ARefusalOrAFailedWriteIsAnErrorTextAndChangesNothing) {
    // The portal's present flag stays false here, so the refusal reaches the caller through the
    // request's outcome, not through find.
    portal_.outcome = PortalOutcome::Refused;
    EXPECT_EQ(set(true).value, "the desktop did not allow it");
    EXPECT_FALSE(fs::exists(entry_file()));

    portal_.outcome = PortalOutcome::NotHandled;
    // A regular file at this path makes every path below it fail with ENOTDIR, which is error 20
    // on Linux.
    std::ofstream(config_ / "autostart") << "a file where the folder belongs";
    const Answer failed = set(true);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, "cannot write " + entry_file().string() + ": Not a directory (os error 20)");
    EXPECT_EQ(call("get").value, false);
}

}  // namespace
}  // namespace zelo
