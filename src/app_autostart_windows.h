#pragma once
#include <filesystem>
#include <string>

#include "src/app_autostart.h"

namespace zelo {

// Start at login on Windows: the value `name` under the current user's Run key, the command line
// the session runs at login (the program's path, quoted), as far as Windows' own switch for it
// (host/win32/desktop/startup_approved.h) lets it start; turning it on turns that switch on too.
class RunKeyValue final : public LoginEntry {
public:
    static constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    explicit RunKeyValue(std::wstring name) : name_(std::move(name)) {}

    std::filesystem::path running_program() const override;
    // Whatever program the value starts, the session starts one at login, unless Windows' switch
    // for it is off.
    bool enabled(const std::filesystem::path& program) const override;
    void set_enabled(bool enable, const std::filesystem::path& program) const override;

private:
    std::wstring name_;
};

}  // namespace zelo
