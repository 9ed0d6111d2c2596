/*
 * Turns start at login on and off through two things kept under one name: the command in the
 * current user's Run key and the switch behind StartupApproved. enabled() answers true only when
 * the value exists and the switch allows it, so set_enabled() changes both. Run key failures are
 * thrown with the system's text and number, except that a missing value simply means off.
 */
#include <windows.h>

#include <stdexcept>

#include "host/win32/desktop/startup_approved.h"
#include "src/app_autostart_windows.h"
#include "store/utf8_path.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

std::string system_error(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // The pointer stays null when the system has no text for the code; LocalFree accepts null.
    std::string message = text ? text : "unknown error";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace

fs::path RunKeyValue::running_program() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("cannot find the running program: " + system_error(GetLastError()));
        // A result that fills the buffer means a truncated path: for 300 characters the first call
        // returns 260, the buffer grows to 520 and the second call returns 300.
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

bool RunKeyValue::enabled(const fs::path&) const {
    // Either string type, only looked at: asking for an expandable one needs RRF_NOEXPAND.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(),
                                        RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr, nullptr);
    // A missing key answers the same as a missing value; a value that is not a string fails and
    // throws below.
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot read the Run key: " + system_error(static_cast<DWORD>(status)));
    // Settings and Task Manager may have turned it off in Windows' own switch.
    return win32::StartupApproved(name_).allows();
}

void RunKeyValue::set_enabled(bool enable, const fs::path& program) const {
    if (!enable) {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
        // A value already gone counts as removed, so the switch is still cleared after it.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw std::runtime_error("cannot remove the Run value: " + system_error(static_cast<DWORD>(status)));
        return win32::StartupApproved(name_).remove();
    }
    // Quoted, since the path may hold spaces.
    const std::wstring command = L"\"" + program.wstring() + L"\"";
    // The size is in bytes and includes the terminating null: a quoted command of 10 characters
    // gives (10 + 1) * 2 = 22.
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), REG_SZ, command.c_str(),
                                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the Run value: " + system_error(static_cast<DWORD>(status)));
    // Comes last, so a failed write throws before the switch is touched.
    win32::StartupApproved(name_).allow();
}

std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name) {
    // The product name identifies the value, so under a changed name an earlier value is neither
    // found nor removed.
    return std::make_shared<AutostartService>(std::make_shared<RunKeyValue>(path_from_utf8(product_name).wstring()),
                                              portal, tasks, false);
}

}  // namespace zelo
