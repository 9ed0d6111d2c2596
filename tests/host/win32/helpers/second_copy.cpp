// A later copy of the program as far as the single-instance claim goes: claims the name given on
// the command line and tells by its exit code whether it was the sole copy.
#include <windows.h>

#include <shellapi.h>

#include "host/win32/desktop/single_instance.h"
#include "tests/host/win32/second_copy.h"

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 2) return 2;
    const zelo::win32::SingleInstance instance(arguments[1]);
    LocalFree(arguments);
    return static_cast<int>(instance.sole_copy() ? zelo::win32::kSecondCopyIsSole
                                                 : zelo::win32::kSecondCopyFoundRunningCopy);
}
