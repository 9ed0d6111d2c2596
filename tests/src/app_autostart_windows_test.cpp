// Start at login on Windows, through the real registry (Wine's, under the tests).
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "src/app_autostart_windows.h"

namespace zelo {
namespace {

// The text of the Run value `name`, if there is one.
std::optional<std::wstring> run_value(const std::wstring& name) {
    wchar_t text[1024];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, RunKeyValue::kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

constexpr wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Windows' switch for the Run value `name` as bytes, if there is one.
std::optional<std::vector<BYTE>> approved_value(const std::wstring& name) {
    std::vector<BYTE> data(64);
    DWORD size = static_cast<DWORD>(data.size());
    if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str(), RRF_RT_REG_BINARY, nullptr, data.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

void set_value(const wchar_t* key, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name.c_str(), type, data, size), ERROR_SUCCESS);
}

// A value name of this test process's own, so that nothing else's entry is touched.
class RunKeyValueTest : public ::testing::Test {
protected:
    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKeyValue::kRunKey, name.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str());
    }

    const std::wstring name = L"Zelo Vay test " + std::to_wstring(GetCurrentProcessId());
    const RunKeyValue entry{name};
};

TEST_F(RunKeyValueTest, TurningItOnWritesTheQuotedProgramAndOffRemovesTheValue) {
    const std::filesystem::path program = L"C:\\Program Files\\Zelo Vay\\zelo-vay.exe";
    EXPECT_FALSE(entry.enabled(program));

    entry.set_enabled(true, program);
    EXPECT_EQ(run_value(name), L"\"C:\\Program Files\\Zelo Vay\\zelo-vay.exe\"");
    EXPECT_TRUE(entry.enabled(program));

    entry.set_enabled(false, program);
    EXPECT_EQ(run_value(name), std::nullopt);
    EXPECT_FALSE(entry.enabled(program));
    // Off when it is off already is no failure.
    EXPECT_NO_THROW(entry.set_enabled(false, program));
}

TEST_F(RunKeyValueTest, AValueThatStartsAnotherCopyCountsAsOnAndIsReplacedWhenTurnedOn) {
    const std::wstring other = L"\"D:\\old\\zelo-vay.exe\"";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, RunKeyValue::kRunKey, name.c_str(), REG_SZ, other.c_str(),
                              static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const std::filesystem::path program = entry.running_program();
    EXPECT_TRUE(entry.enabled(program));
    entry.set_enabled(true, program);
    EXPECT_EQ(run_value(name), L"\"" + program.wstring() + L"\"");
}

// Settings › Startup apps and Task Manager write the switch: 2 on, 3 off, followed by the time.
TEST_F(RunKeyValueTest, ItIsOnOnlyWhileWindowsOwnSwitchLetsTheValueStartAndTurningItOnTurnsTheSwitchOn) {
    const std::filesystem::path program = L"C:\\Zelo Vay\\zelo-vay.exe";
    entry.set_enabled(true, program);
    const std::vector<BYTE> on{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(approved_value(name), on);

    const DWORD a_number = 3;
    const struct {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        bool starts;
    } cases[] = {
        {"turned off in Task Manager", REG_BINARY, {3, 0, 0, 0, 0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0x01}, false},
        {"turned off, another odd mark", REG_BINARY, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"turned on in Task Manager", REG_BINARY, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"on, another even mark", REG_BINARY, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"empty", REG_BINARY, {}, true},
        {"not a switch Windows reads", REG_DWORD,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(&a_number), reinterpret_cast<const BYTE*>(&a_number + 1)),
         true},
    };
    for (const auto& c : cases) {
        set_value(kApprovedKey, name, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        EXPECT_EQ(entry.enabled(program), c.starts) << c.what;
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str());
    EXPECT_TRUE(entry.enabled(program)) << "never switched";

    // Off in Task Manager, then on here: both Windows' switch and the Run value start the program.
    set_value(kApprovedKey, name, REG_BINARY, cases[0].data.data(), static_cast<DWORD>(cases[0].data.size()));
    entry.set_enabled(true, program);
    EXPECT_EQ(approved_value(name), on);
    EXPECT_TRUE(entry.enabled(program));
    // Off here: nothing is left of either.
    entry.set_enabled(false, program);
    EXPECT_EQ(run_value(name), std::nullopt);
    EXPECT_EQ(approved_value(name), std::nullopt);
    EXPECT_FALSE(entry.enabled(program));
}

TEST_F(RunKeyValueTest, TheRunningProgramIsThisProcesssOwnFile) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(entry.running_program(), std::filesystem::path(self));
}

}  // namespace
}  // namespace zelo
#endif
