// The store's files on Windows: the roaming folder, names beyond the system's code page, paths
// that name a drive, files held open by other programs and temporary files of ended runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "store/file_steps.h"
#include "store/utf8_path.h"
#include "tests/store/store_harness.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using namespace zelo::testing;

// A process started suspended from cmd.exe; ended on request or when the test is over.
class ChildProcess {
public:
    ChildProcess() {
        std::wstring command = L"cmd.exe /c exit";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                            &startup, &process_))
            ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    }
    ~ChildProcess() {
        end();
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    void end() {
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }
    std::string id() const { return std::to_string(process_.dwProcessId); }

private:
    PROCESS_INFORMATION process_{};
};

TEST(WindowsFiles, SettingsLiveInTheRoamingApplicationDataFolder) {
    const auto folder = file_steps::user_settings_folder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->is_absolute());
    EXPECT_EQ(folder->filename(), "Roaming");
    EXPECT_EQ(folder->parent_path().filename(), "AppData");
}

// Store paths and the data folder are UTF-8; the files get those very names, the damaged copy
// included, and the diagnostics line names it in UTF-8.
TEST(WindowsFiles, NamesBeyondTheCodePageKeepEveryCharacter) {
    TempFolder temporary;
    const std::string folder_name = "Zelo-Vay \xC3\xA9\xE2\x9C\x93\xE6\x97\xA5";  // "é✓日"
    const std::string store_path = "r\xC3\xA9glages/\xF0\x9F\x94\x94.dat";        // "réglages/🔔.dat"
    const fs::path folder = temporary.path() / path_from_utf8(folder_name);
    const fs::path file = folder / L"r\u00e9glages" / L"\U0001F514.dat";
    write_text(file, "damaged");

    std::ostringstream diagnostics;
    StoreService service([](auto&, auto&) { return std::nullopt; }, [folder] { return folder; }, diagnostics);
    call(service, "set", store_args(store_path, "message", "\xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(call(service, "save", store_args(store_path)).ok);
    service.shut_down();

    EXPECT_EQ(read_text(file), "{\"message\":\"\xC3\xA9t\xC3\xA9\"}");
    fs::path kept = file;
    kept += ".damaged";
    EXPECT_EQ(read_text(kept), "damaged");
    EXPECT_NE(diagnostics.str().find(utf8_of(kept.filename())), std::string::npos) << diagnostics.str();
}

TEST(WindowsFiles, StorePathsThatNameADriveOrARootAreRefused) {
    StoreHarness store;
    for (const std::string path :
         {"C:x.dat", "C:\\x.dat", "\\x.dat", "/x.dat", "\\\\server\\share\\x.dat", "a\\..\\..\\x.dat"}) {
        SCOPED_TRACE(path);
        const Answer answer = store.call("save", store_args(path));
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.value.get<std::string>().starts_with("invalid store path")) << answer.value;
    }
}

// A file missing, or its folder: not an unreadable file, so the first save goes ahead.
TEST(WindowsFiles, AMissingFileOrFolderIsAFirstRun) {
    StoreHarness store;
    write_text(store.file("present.dat"), "{}");
    for (const auto& [path, code] : {std::pair{"absent.dat", "(os error 2)"}, {"absent/s.dat", "(os error 3)"}}) {
        SCOPED_TRACE(path);
        const Answer load = store.call("load", store_args(path));
        EXPECT_FALSE(load.ok);
        EXPECT_TRUE(load.value.get<std::string>().ends_with(code)) << load.value;
        EXPECT_TRUE(store.call("save", store_args(path)).ok);
        EXPECT_EQ(read_text(store.file(path)), "{}");
    }
}

// Another program that holds the file open without letting it be deleted, as most programs
// open files, holds up the save. A brief hold only delays it; one that lasts makes it fail, and
// then the file keeps its content and no temporary file stays behind.
TEST(WindowsFiles, AFileHeldOpenByAnotherProgramIsSavedOnceFreedOrLeftWhole) {
    StoreHarness store;
    const fs::path file = store.file(kSettings);
    write_text(file, R"({"k":1})");
    const auto hold = [&file] {
        return CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    const HANDLE lasting = hold();
    ASSERT_NE(lasting, INVALID_HANDLE_VALUE);
    store.call("set", store_args(kSettings, "k", 2));
    const Answer blocked = store.call("save", store_args(kSettings));
    CloseHandle(lasting);
    EXPECT_FALSE(blocked.ok);
    const std::string refusal = blocked.value.get<std::string>();
    EXPECT_TRUE(refusal.ends_with(" (os error 5)") || refusal.ends_with(" (os error 32)")) << refusal;
    EXPECT_EQ(read_text(file), R"({"k":1})");
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::wstring>{L".settings.dat"});

    // The brief hold ends once the save has written its new content beside the file and closed
    // it, which it then puts in the file's place, trying again for a second while the hold lasts.
    // The new file opens without sharing writing only once its writer has closed it.
    const HANDLE brief = hold();
    ASSERT_NE(brief, INVALID_HANDLE_VALUE);
    const fs::path temporary = file.parent_path() / (kSettings + ".tmp-" + std::to_string(GetCurrentProcessId()));
    auto release = std::async(std::launch::async, [brief, temporary] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < give_up) {
            const HANDLE written = CreateFileW(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (written != INVALID_HANDLE_VALUE) {
                CloseHandle(written);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CloseHandle(brief);
    });
    EXPECT_TRUE(store.call("save", store_args(kSettings)).ok);
    release.get();
    EXPECT_EQ(read_text(file), R"({"k":2})");
}

// Temporary files of ended runs and of this process go when a store is first opened; those of a
// process that still runs stay.
TEST(WindowsFiles, StaleTemporariesOfEndedProcessesAreRemoved) {
    ChildProcess ended, running;
    ended.end();
    StoreHarness store;
    const fs::path data = store.file("");
    const std::string own = std::to_string(GetCurrentProcessId());
    for (const auto& id : {ended.id(), own}) write_text(data / (kSettings + ".tmp-" + id), "x");
    write_text(data / (kSettings + ".tmp-" + running.id()), "x");

    store.call("get", store_args(kSettings, "a"));
    EXPECT_EQ(names_in(data), std::vector<std::wstring>{path_from_utf8(kSettings + ".tmp-" + running.id()).native()});
}

}  // namespace
}  // namespace zelo
