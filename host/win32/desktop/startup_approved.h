#pragma once
#include <string>

namespace zelo::win32 {

// Windows' own switch for one value of the current user's Run key: Settings › Startup apps and
// Task Manager turn a Run value off (and on) here, leaving the Run value as it is. The switch is
// a binary value of the Run value's name whose first byte is even while the entry may start (2)
// and odd once turned off (3, followed by the time it was); no value means never turned off.
class StartupApproved {
public:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

    explicit StartupApproved(std::wstring name) : name_(std::move(name)) {}

    // Whether Windows lets the Run value start at login. Throws std::runtime_error when the
    // registry cannot be read.
    bool allows() const;
    // Turns Windows' switch on, as Task Manager does. Throws std::runtime_error on failure.
    void allow() const;
    // Removes the switch, with the Run value it belongs to. Throws std::runtime_error on failure.
    void remove() const;

private:
    std::wstring name_;
};

}  // namespace zelo::win32
