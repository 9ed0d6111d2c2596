#include "host/win32/desktop/single_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/win32/loop/message_loop.h"
#include "host/win32/loop/message_timer.h"
#include "tests/host/win32/second_copy.h"

namespace zelo::win32 {
namespace {

using namespace std::chrono_literals;

// A name of this test process's own, so that no running program or other test answers.
std::wstring test_name(const wchar_t* what) {
    // The process id keeps test runs apart, and the suffix keeps the tests of one run apart.
    return L"Zelo-Vay-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + what;
}

// Runs second_copy.exe (built beside this test) for `name`; its exit code, or -1. A loaded machine
// may take seconds to start a Wine process; the wait ends well before the test's own timeout.
DWORD run_second_copy(const std::wstring& name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring program = (std::filesystem::path(self).parent_path() / L"second_copy.exe").wstring();
    std::wstring command = L"\"" + program + L"\" " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return DWORD(-1);
    // Not left running past its ceiling: it holds this test's output, which CTest reads to its end.
    if (WaitForSingleObject(process.hProcess, 90000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, DWORD(-1));
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    auto status = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

TEST(SingleInstance, ASecondProcessAsksTheRunningCopyToShowItsWindowAndIsNotTheSoleCopy) {
    MessageLoop loop;
    MessageTimer timer;
    const std::wstring name = test_name(L"two-processes");
    SingleInstance first(name);
    ASSERT_TRUE(first.sole_copy());
    int show_requests = 0;
    first.on_show_requested([&] {
        ++show_requests;
        loop.quit();
    });

    // The second copy runs while this one's loop waits for its request.
    DWORD second_status = 0;
    std::thread second([&] { second_status = run_second_copy(name); });
    timer.after(90s, [&] { loop.quit(); });  // the second copy's ceiling
    loop.run();
    second.join();

    EXPECT_EQ(second_status, kSecondCopyFoundRunningCopy);
    EXPECT_EQ(show_requests, 1);
}

TEST(SingleInstance, AProcessStartedOnceTheFirstHasGoneIsTheSoleCopy) {
    const std::wstring name = test_name(L"after-first");
    {
        // The inner scope destroys the first claim before the second process starts.
        SingleInstance first(name);
        ASSERT_TRUE(first.sole_copy());
    }
    EXPECT_EQ(run_second_copy(name), kSecondCopyIsSole);
}

TEST(SingleInstance, CopiesOfOtherNamesDoNotMeet) {
    SingleInstance first(test_name(L"one"));
    ASSERT_TRUE(first.sole_copy());
    EXPECT_EQ(run_second_copy(test_name(L"other")), kSecondCopyIsSole);
}

}  // namespace
}  // namespace zelo::win32
