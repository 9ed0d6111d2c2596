/*
 * Keeps the start-at-login entry as a value under the current user's Run key, paired with
 * StartupApproved, Windows' own switch for it. enabled() needs both to agree, and set_enabled()
 * changes the value first, then the switch. Failed registry calls on the value throw, except where
 * it is merely missing.
 */
#include "host/win32/desktop/run_key_value.h"

#include <windows.h>

#include <stdexcept>

#include "host/win32/desktop/startup_approved.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {

namespace fs = std::filesystem;

fs::path RunKeyValue::running_program() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("cannot find the running program: " + error_text(GetLastError()));
        // A length equal to the buffer size means the path was cut off: 260 of 260 doubles the
        // buffer to 520 and asks again, while 259 is complete.
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

bool RunKeyValue::enabled(const fs::path&) const {
    // Either string type, only looked at: asking for an expandable one needs RRF_NOEXPAND.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(),
                                        RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr, nullptr);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot read the Run key: " + error_text(static_cast<DWORD>(status)));
    // Settings and Task Manager may have turned it off in Windows' own switch.
    return StartupApproved(name_).allows();
}

void RunKeyValue::set_enabled(bool enable, const fs::path& program) const {
    if (!enable) {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
        // A value already gone counts as removed, so turning off twice succeeds.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw std::runtime_error("cannot remove the Run value: " + error_text(static_cast<DWORD>(status)));
        return StartupApproved(name_).remove();
    }
    // Quoted, since the path may hold spaces.
    const std::wstring command = L"\"" + program.wstring() + L"\"";
    // The size is in bytes and includes the closing null: a quoted path of 10 characters gives 22.
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), REG_SZ, command.c_str(),
                                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the Run value: " + error_text(static_cast<DWORD>(status)));
    // An earlier "off" in the switch would otherwise keep enabled() false despite the value.
    StartupApproved(name_).allow();
}

std::shared_ptr<AutostartService> make_autostart_service(TaskRunner& tasks, std::string_view product_name) {
    // The product name names the Run value, so renaming the product would leave the old entry
    // behind.
    return std::make_shared<AutostartService>(std::make_shared<RunKeyValue>(wide(product_name)), nullptr, tasks, false);
}

}  // namespace zelo::win32
