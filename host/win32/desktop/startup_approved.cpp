/*
 * Reads, sets and deletes the one registry value that holds the switch for this entry's name,
 * under the current user's hive. Nothing is cached, so each call sees what Windows last wrote
 * there.
 */
#include "host/win32/desktop/startup_approved.h"

#include <windows.h>

#include <array>
#include <stdexcept>

#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

// The registry functions return their error instead of setting the last error, so the status is
// passed in.
[[noreturn]] void fail(const char* what, LSTATUS status) {
    throw std::runtime_error(std::string(what) + ": " + error_text(static_cast<unsigned long>(status)));
}

}  // namespace

bool StartupApproved::allows() const {
    std::array<BYTE, 64> data{};
    DWORD size = data.size();
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kKey, name_.c_str(), RRF_RT_REG_BINARY, nullptr, data.data(),
                                        &size);
    // Missing, of another type, or longer than any Windows writes: Windows reads no switch there.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE || status == ERROR_MORE_DATA) return true;
    if (status != ERROR_SUCCESS) fail("cannot read Windows' startup switch", status);
    // An empty value counts as on. Otherwise the lowest bit decides: 2 % 2 is 0, so the entry
    // starts, while 3 % 2 is 1, so it does not.
    return size == 0 || data[0] % 2 == 0;
}

void StartupApproved::allow() const {
    // Only the first byte is given; the other eleven are zero.
    const std::array<BYTE, 12> enabled{2};
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str(), REG_BINARY, enabled.data(),
                                           static_cast<DWORD>(enabled.size()));
    if (status != ERROR_SUCCESS) fail("cannot turn on Windows' startup switch", status);
}

void StartupApproved::remove() const {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str());
    // A value already gone counts as removed, so removing twice succeeds.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        fail("cannot remove Windows' startup switch", status);
}

}  // namespace zelo::win32
