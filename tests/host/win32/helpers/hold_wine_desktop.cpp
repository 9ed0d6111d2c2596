// Keeps Wine's desktop open for the tests that share one Wine server (cmake/portable_core.cmake).
//
// Wine starts its desktop process, explorer.exe /desktop, for the first program that needs the
// desktop window, and that process inherits the program's standard error. Wine closes the desktop
// a second after the last program on it has ended; while tests start one after another, or two
// at a time, it stays. A desktop started by one test would so keep that test's output open, and
// CTest would wait for it long after the test itself had ended. Run before the tests, this program
// starts the desktop with its own output (sent elsewhere) and stays on it while tests run.
//
//   hold_wine_desktop         holds the desktop; ends when wineserver -k ends Wine's programs, or
//                             once no other program from its own folder has run for five minutes
//                             (CTest stopped before its last test)
//   hold_wine_desktop --wait  ends with 0 once a holder has the desktop, with 1 if none has it
//                             within five minutes
#include <windows.h>

#include <tlhelp32.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr wchar_t kHeld[] = L"Local\\Zelo-Vay tests' Wine desktop held";
constexpr DWORD kCeilingMs = 5 * 60 * 1000;
constexpr DWORD kLookEveryMs = 1000;

std::filesystem::path folder_of(HANDLE process) {
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, path, &size)) return {};
    return std::filesystem::path(path).parent_path();
}

// Whether a program other than this one runs from `folder`: a test, or what a test started.
bool another_program_runs_from(const std::filesystem::path& folder) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;  // not known: keep holding
    bool found = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) continue;
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        found = folder_of(process) == folder;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    const HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHeld);
    if (!held) return 2;
    if (argc == 2 && std::strcmp(argv[1], "--wait") == 0)
        return WaitForSingleObject(held, kCeilingMs) == WAIT_OBJECT_0 ? 0 : 1;

    // The desktop window exists once this returns: Wine has started its desktop for this program.
    if (!GetDesktopWindow()) return 2;
    SetEvent(held);

    const std::filesystem::path folder = folder_of(GetCurrentProcess());
    DWORD quiet_since = GetTickCount();
    for (;;) {
        Sleep(kLookEveryMs);
        if (another_program_runs_from(folder)) {
            quiet_since = GetTickCount();
        } else if (GetTickCount() - quiet_since >= kCeilingMs) {
            return 0;
        }
    }
}
