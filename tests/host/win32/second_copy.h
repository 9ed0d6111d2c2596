#pragma once

// Exit codes of second_copy.exe, which claims the single-instance name given on its command line.
namespace zelo::win32 {
constexpr unsigned long kSecondCopyIsSole = 10;
constexpr unsigned long kSecondCopyFoundRunningCopy = 11;
}  // namespace zelo::win32
