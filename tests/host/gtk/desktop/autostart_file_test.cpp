// Start at login: the entry the program writes, and how the service chooses between the
// desktop's Background portal and an entry of its own.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <sstream>

#include "host/freedesktop/autostart_entry.h"
#include "host/gtk/desktop/autostart_file.h"

namespace zelo::gtk {
namespace {

namespace fs = std::filesystem;

// The program a desktop starts for `entry`: the Exec value read as the desktop entry format
// says (string escapes, then shell-like quoting, then field codes).
std::optional<std::string> started_program(const std::string& entry) {
    // Returns nothing if the text does not parse, has no Exec, or names more than the program
    // itself.
    GKeyFile* file = g_key_file_new();
    std::optional<std::string> program;
    if (g_key_file_load_from_data(file, entry.data(), entry.size(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        gchar** argv = nullptr;
        gint argc = 0;
        // argc must be 1: a space left unquoted would split the path in two, and the first part
        // must not pass for the program.
        if (exec != nullptr && g_shell_parse_argv(exec, &argc, &argv, nullptr) && argc == 1) {
            std::string argument = argv[0];
            // Undoes the doubling of percent signs, so /opt/100%%/zelo-vay becomes
            // /opt/100%/zelo-vay. The search goes on after the sign that was kept, so four in a
            // row become two and not one.
            for (auto at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
                argument.erase(at, 1);
            program = argument;
        }
        // Both calls accept null, which is what they get when there was no Exec or it did not
        // parse.
        g_strfreev(argv);
        g_free(exec);
    }
    g_key_file_free(file);
    return program;
}

TEST(AutostartEntry, ExecStartsExactlyTheProgramWhateverItsPath) {
    // The paths hold characters with a meaning in one of the layers Exec is read through: spaces,
    // quotes, backslashes, dollar and percent signs, and shell operators. Each has to survive the
    // round trip through started_program.
    for (const std::string path :
         {"/usr/bin/zelo-vay", "/home/ann/my apps/zelo-vay", "/opt/100%/zelo-vay", "/home/$USER/zelo-vay",
          "/tmp/a\"b'c/zelo-vay", "/tmp/back\\slash/zelo-vay", "/tmp/`x`;(y)&|<>~*?#/zelo-vay", "/home/zoë/zelo-vay"}) {
        const std::string entry = autostart_entry_text("Zelo Vay", path);
        EXPECT_EQ(started_program(entry), path) << entry;
    }
    // A path without special characters is written without quotes. The marker on the last line is
    // part of the exact text expected.
    EXPECT_EQ(autostart_entry_text("Zelo Vay", "/usr/bin/zelo-vay"),
              "[Desktop Entry]\nType=Application\nName=Zelo Vay\nExec=/usr/bin/zelo-vay\nX-Zelo-Vay-Managed=true\n");
}

TEST(AutostartEntry, RefusesPathsAnEntryCannotHold) {
    // The first path is not valid UTF-8, and the line break in the second would end the Exec line
    // early.
    for (const std::string& path : {std::string("/tmp/bad\xff/zelo-vay"), std::string("/tmp/new\nline/zelo-vay")})
        EXPECT_THROW(autostart_entry_text("Zelo Vay", path), std::invalid_argument) << path;
}

TEST(AutostartEntry, AProgramReplacedByAnUpgradeIsStartedFromTheSamePath) {
    // Linux adds " (deleted)" to the target of /proc/self/exe once the running file has been
    // removed or replaced; the new program is at the path without it.
    EXPECT_EQ(program_from_link("/usr/bin/zelo-vay (deleted)"), "/usr/bin/zelo-vay");
    EXPECT_EQ(program_from_link("/usr/bin/zelo-vay"), "/usr/bin/zelo-vay");
}

// A portal that answers at once as the test says, and records what it was asked.
class FakePortal final : public BackgroundPortal {
public:
    bool present = false;
    // What the next request is answered with; a test may change it between calls.
    PortalOutcome outcome = PortalOutcome::NotHandled;
    // For each request, the enable flag and the command line, in the order they came.
    std::vector<std::pair<bool, std::vector<std::string>>> requests;

    void find(std::function<void(bool)> done) override { done(present); }
    void request_autostart(bool enable, const std::vector<std::string>& commandline,
                           std::function<void(PortalOutcome)> done) override {
        requests.emplace_back(enable, commandline);
        done(outcome);
    }
};

// A file that cannot be opened reads as empty text, so callers that care whether it exists must
// check first.
std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every path under `folder` with what it is: a link and its target, a file and its text, a folder.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(item.path(), folder).string();
        // Links are tested first because is_regular_file follows them, and a link to a file would
        // otherwise be listed as that file's text.
        if (item.is_symlink()) found[name] = "link to " + fs::read_symlink(item.path()).string();
        else if (item.is_regular_file()) found[name] = read_file(item.path());
        else found[name] = "folder";
    }
    return found;
}

// Gives each test its own configuration folder and two services over the same entry file and
// portal, one outside a sandbox and one inside. Tests arrange files with put, act through get, set
// or call, and look at the result through entry or snapshot.
class AutostartServiceTest : public ::testing::Test {
protected:
    static fs::path make_folder() {
        std::string pattern = (fs::temp_directory_path() / "zelo-autostart-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters, so it needs the string's own
        // writable buffer.
        return mkdtemp(pattern.data());
    }
    void TearDown() override {
        // The worker is stopped first, so that no task still queued can touch the folder while it
        // is removed or bring it back.
        tasks_.shut_down();
        fs::remove_all(config_);
    }

    // Waits for the callback and returns its answer, whichever thread it comes from. The promise
    // is a local variable, which works because the function does not return before the answer is
    // set; an operation that never answered would hang the test.
    static Answer call(AutostartService& service, const std::string& operation, const Json& args = Json::object()) {
        std::promise<Answer> answer;
        service.handle(operation, args, {}, [&answer](Answer a) { answer.set_value(std::move(a)); });
        return answer.get_future().get();
    }
    Answer get() { return call(service_, "get"); }
    Answer set(bool enabled) { return call(service_, "set", {{"enabled", enabled}}); }
    // Tells a missing entry, which is no value, from an empty one, which is an empty string.
    std::optional<std::string> entry() const {
        if (!fs::exists(entry_file())) return std::nullopt;
        return read_file(entry_file());
    }
    fs::path folder() const { return config_ / "autostart"; }
    fs::path entry_file() const { return folder() / "zelo-vay.desktop"; }
    // Makes the parent folder if needed and replaces the whole text of a file already there.
    void put(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The order of these members matters: ours_ is built from program_, file_ from config_, and
    // the services from file_, portal_ and tasks_.
    const fs::path config_ = make_folder();
    // The test's own executable, since that is the running program the service writes into an
    // entry.
    const std::string program_ = fs::read_symlink("/proc/self/exe").string();
    const std::string ours_ = autostart_entry_text("Zelo Vay", program_);
    FakePortal portal_;
    TaskRunner tasks_{1};
    const std::shared_ptr<AutostartFile> file_ = std::make_shared<AutostartFile>(entry_file(), "Zelo Vay");
    AutostartService service_{file_, &portal_, tasks_, false};
    // Differs from service_ only in the last argument, which tells the service that it runs in a
    // sandbox.
    AutostartService sandboxed_{file_, &portal_, tasks_, true};
};

// The entry or folder found, what the switch shows, and what turning it on and off leave behind.
TEST_F(AutostartServiceTest, TheSwitchFollowsTheEntryAndKeepsThePersonsOwn) {
    // A mark rather than real entry text: where it is expected, the whole folder is compared with
    // how it was before the call.
    const std::string unchanged = "(as it was)";
    struct Outcome {
        // No value means that the entry file must be gone.
        std::optional<std::string> entry;  // the entry's text afterwards, or `unchanged`
        std::string error;                 // the answer's error text, or none
    };
    // One starting state, made by setup, with what the switch must show before any change and what
    // each direction must lead to.
    struct Case {
        std::string name;
        std::function<void()> setup;
        bool shown;
        Outcome on, off;
    };
    // The program's entry without the marker line; it must still be recognized as the program's,
    // so turning it off deletes it instead of editing it.
    const std::string unmarked = "[Desktop Entry]\nType=Application\nName=Zelo Vay\nExec=" + exec_value(program_) +
                                 "\n";
    // The second group has a Hidden key of its own, which must be neither read nor changed: only
    // the one in [Desktop Entry] counts.
    const std::string own =
        "[Desktop Entry]\n# waits for the panel\nType=Application\nName=Zelo Vay\n"
        "Exec=sh -c \"sleep 20; exec zelo-vay\"\n\n[Desktop Action Other]\nHidden=false\n";
    // The spaces around the equals sign have to survive when the value is changed.
    const std::string own_hidden = "[Desktop Entry]\nExec=zelo-vay --late\nHidden = true\nType=Application\n";
    // This one has Windows line ends, and the next has no line end after its last line; an edit
    // must keep both as they are.
    const std::string own_gnome_off =
        "[Desktop Entry]\r\nType=Application\r\nExec=zelo-vay\r\nX-GNOME-Autostart-enabled=false\r\n";
    const std::string own_gnome_on = "[Desktop Entry]\nType=Application\nExec=zelo-vay\nX-GNOME-Autostart-enabled=true";
    // This path is never created, so a link to it leads nowhere.
    const fs::path link_target = config_ / "moved-away";
    const std::string no_folder_link = "cannot make the folder " + folder().string() + ": " + folder().string() +
                                       " is a symbolic link to " + link_target.string() + ", which does not exist";
    const std::string file_in_place = "cannot make the folder " + folder().string() + ": " + folder().string() +
                                      " is a file, not a folder";

    // An entry of the program's own is deleted when turned off and written anew when turned on,
    // which also drops an added Hidden=true. A person's entry is kept, and only the key that
    // switches it is changed or added: the one without such a key gains Hidden=true right under
    // its group header. Text that is no desktop entry is left alone, with an error only when
    // turning on.
    const std::vector<Case> cases{
        {"absent", [] {}, false, {ours_, ""}, {std::nullopt, ""}},
        {"ours", [&] { put(entry_file(), ours_); }, true, {ours_, ""}, {std::nullopt, ""}},
        {"ours, from before the marker", [&] { put(entry_file(), unmarked); }, true, {ours_, ""}, {std::nullopt, ""}},
        {"ours, hidden by the desktop's settings",
         [&] { put(entry_file(), ours_ + "Hidden=true\n"); },
         false,
         {ours_, ""},
         {std::nullopt, ""}},
        {"the person's own",
         [&] { put(entry_file(), own); },
         true,
         {unchanged, ""},
         {"[Desktop Entry]\nHidden=true\n# waits for the panel\nType=Application\nName=Zelo Vay\n"
          "Exec=sh -c \"sleep 20; exec zelo-vay\"\n\n[Desktop Action Other]\nHidden=false\n",
          ""}},
        {"the person's own, hidden",
         [&] { put(entry_file(), own_hidden); },
         false,
         {"[Desktop Entry]\nExec=zelo-vay --late\nHidden = false\nType=Application\n", ""},
         {unchanged, ""}},
        {"the person's own, off for GNOME",
         [&] { put(entry_file(), own_gnome_off); },
         false,
         {"[Desktop Entry]\r\nType=Application\r\nExec=zelo-vay\r\nX-GNOME-Autostart-enabled=true\r\n", ""},
         {unchanged, ""}},
        {"the person's own, on for GNOME",
         [&] { put(entry_file(), own_gnome_on); },
         true,
         {unchanged, ""},
         {"[Desktop Entry]\nType=Application\nExec=zelo-vay\nX-GNOME-Autostart-enabled=false", ""}},
        {"the person's own, not a desktop entry",
         [&] { put(entry_file(), "zelo-vay &\n"); },
         false,
         {unchanged, "cannot change " + entry_file().string() + ": it is not a desktop entry"},
         {unchanged, ""}},
        {"a link to nowhere in the folder's place",
         [&] { fs::create_directory_symlink(link_target, folder()); },
         false,
         {unchanged, no_folder_link},
         {unchanged, ""}},
        {"a file in the folder's place",
         [&] { put(folder(), "notes"); },
         false,
         {unchanged, file_in_place},
         {unchanged, ""}},
    };
    for (const Case& test : cases) {
        for (const bool enable : {true, false}) {
            SCOPED_TRACE(test.name + (enable ? ", turned on" : ", turned off"));
            // Both directions start from the same state, so nothing left by the one before may
            // remain. remove_all deletes a link itself and not what it points to.
            fs::remove_all(config_);
            fs::create_directory(config_);
            test.setup();
            // Taken after setup and before the first read, so it can show both that get writes
            // nothing and that a refused or needless change leaves the folder alone.
            const auto before = snapshot(config_);
            EXPECT_EQ(get().value, test.shown);
            EXPECT_EQ(snapshot(config_), before) << "reading changes nothing";

            const Outcome& expected = enable ? test.on : test.off;
            const Answer answer = set(enable);
            // A successful answer carries the new state as its value, and a failed one carries the
            // error text.
            if (expected.error.empty()) EXPECT_TRUE(answer.ok && answer.value == enable) << answer.value;
            else EXPECT_TRUE(!answer.ok && answer.value == expected.error) << answer.value;
            // Comparing the whole folder also catches extra files and a link that was replaced,
            // which reading the entry alone would miss.
            if (expected.entry == unchanged) EXPECT_EQ(snapshot(config_), before);
            else EXPECT_EQ(entry(), expected.entry);
            // After an error the switch has to show what it showed before, not what was asked for.
            EXPECT_EQ(get().value, expected.error.empty() ? enable : test.shown) << "the switch shows what happened";
        }
    }
}

TEST_F(AutostartServiceTest, TheWrittenEntryStartsTheRunningProgram) {
    ASSERT_TRUE(set(true).ok);
    // A missing entry becomes empty text, for which started_program finds no program, so the
    // comparison fails instead of throwing.
    EXPECT_EQ(started_program(entry().value_or("")), program_);
    EXPECT_EQ(fs::directory_iterator(folder())->path(), entry_file()) << "nothing else was left";
}

// What a Background portal wrote for this program outside a sandbox: no name, no sandbox.
TEST_F(AutostartServiceTest, TheNamelessEntryAPortalLeftIsReplacedByTheProgramsOwn) {
    const fs::path nameless = folder() / ".desktop";
    // The empty Name and the Exec line are what tie such a file to this program; the cases at the
    // end of the test vary one of them at a time.
    const auto portal_entry = [](const std::string& exec) {
        return "[Desktop Entry]\nType=Application\nName=\nExec=" + exec + "\nX-Flatpak=\n";
    };

    // Here a read does change files: get takes the leftover as "on", writes the program's own
    // entry and removes the nameless one.
    put(nameless, portal_entry(program_));
    EXPECT_EQ(get().value, true) << "it was on";
    EXPECT_FALSE(fs::exists(nameless));
    EXPECT_EQ(entry(), ours_);

    fs::remove(entry_file());
    // Only the leftover is present this time, so turning off has to remove it without writing an
    // entry in its place. The folder itself may stay.
    put(nameless, portal_entry(program_));
    EXPECT_EQ(set(false).value, false);
    EXPECT_EQ(snapshot(folder()), (std::map<std::string, std::string>{})) << "turned off, nothing stays";

    put(nameless, portal_entry(program_));
    // With both files present, the hidden entry decides: the leftover goes without turning the
    // switch on, and the person's text stays as it was.
    put(entry_file(), "[Desktop Entry]\nExec=zelo-vay\nHidden=true\n");
    EXPECT_EQ(get().value, false) << "the person's own entry decides";
    EXPECT_FALSE(fs::exists(nameless));
    EXPECT_EQ(entry(), "[Desktop Entry]\nExec=zelo-vay\nHidden=true\n");

    // Another program's, or one with a name, is not this program's leftover.
    fs::remove(entry_file());
    // The first file starts another program and the second has a name. Neither may be read as this
    // program's state or altered, even when turning on writes an entry beside it.
    for (const std::string& other : {portal_entry("/usr/bin/other-program"),
                                     "[Desktop Entry]\nType=Application\nName=Mine\nExec=" + program_ + "\n"}) {
        put(nameless, other);
        EXPECT_EQ(get().value, false);
        EXPECT_EQ(set(true).value, true);
        EXPECT_EQ(read_file(nameless), other);
        // Clears the entry that set wrote, so the second case starts with the switch off too.
        fs::remove(entry_file());
    }
}

TEST_F(AutostartServiceTest, OutsideASandboxThePortalIsNeverAsked) {
    // The portal is there and would agree, so the empty list of requests at the end shows that the
    // service chose not to ask.
    portal_.present = true;
    portal_.outcome = PortalOutcome::Done;
    EXPECT_EQ(get().value, false);
    EXPECT_EQ(set(true).value, true);
    EXPECT_EQ(entry(), ours_);
    EXPECT_EQ(set(false).value, false);
    EXPECT_TRUE(portal_.requests.empty());
}

TEST_F(AutostartServiceTest, InASandboxAPortalThatHandlesItIsUsedAndNoEntryOfOurOwnStays) {
    portal_.present = true;
    portal_.outcome = PortalOutcome::Done;
    // Starts with an entry already in place, to see it removed once the portal has taken over.
    put(entry_file(), ours_);

    EXPECT_EQ(call(sandboxed_, "get").value, true) << "the entry is there";
    EXPECT_EQ(call(sandboxed_, "set", {{"enabled", true}}).value, true);
    // Stops the test here if no request came, since the next lines read the first one.
    ASSERT_EQ(portal_.requests.size(), 1u);
    EXPECT_TRUE(portal_.requests[0].first);
    EXPECT_EQ(portal_.requests[0].second, std::vector<std::string>{program_});
    EXPECT_FALSE(fs::exists(entry_file()));
    // With the entry gone there is no file to read the state from, so the answer is null: unknown,
    // not off.
    EXPECT_EQ(call(sandboxed_, "get").value, nullptr) << "only the page's own record knows now";
    // Turning off goes through the portal as well, as a second request with the flag false.
    EXPECT_EQ(call(sandboxed_, "set", {{"enabled", false}}).value, false);
    EXPECT_FALSE(portal_.requests[1].first);
}

TEST_F(AutostartServiceTest, InASandboxARefusalIsAnErrorTextAndAPortalThatCannotLeavesItToTheEntry) {
    // present stays false in this test, yet set still gets the portal's answer: the outcome of the
    // request is what decides.
    portal_.outcome = PortalOutcome::Refused;
    EXPECT_EQ(call(sandboxed_, "set", {{"enabled", true}}).value, "the desktop did not allow it");
    EXPECT_FALSE(fs::exists(entry_file()));

    // After NotHandled the service writes the entry itself, as it does outside a sandbox, and the
    // switch can be read from that file again.
    portal_.outcome = PortalOutcome::NotHandled;
    EXPECT_EQ(call(sandboxed_, "set", {{"enabled", true}}).value, true);
    EXPECT_EQ(entry(), ours_);
    EXPECT_EQ(call(sandboxed_, "get").value, true);
}

}  // namespace
}  // namespace zelo::gtk
