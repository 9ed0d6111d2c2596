// Start at login on Windows, through the real registry (Wine's, under the tests).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "host/win32/desktop/run_key_value.h"

namespace zelo::win32 {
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

// A value name of this test process's own, so that nothing else's entry is touched.
class RunKeyValueTest : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKeyValue::kRunKey, name.c_str()); }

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

TEST_F(RunKeyValueTest, TheRunningProgramIsThisProcesssOwnFile) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(entry.running_program(), std::filesystem::path(self));
}

}  // namespace
}  // namespace zelo::win32
