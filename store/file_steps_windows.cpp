// The file steps on Windows: wide-character file calls, so that any name the system allows
// works, and the system's own error texts.
#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "store/file_steps.h"
#include "store/store_error.h"

namespace zelo::file_steps {
namespace {

// The system's description of an error code, as UTF-8 without the line break it ends with.
std::string describe(DWORD code) {
    wchar_t* wide = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    if (length == 0) return "Unknown error";
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(wide, &LocalFree);
    std::wstring text(wide, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    const std::u8string utf8 = std::filesystem::path(text).u8string();
    return std::string(utf8.begin(), utf8.end());
}

[[noreturn]] void throw_error(DWORD code) { throw StoreError::from_os_error(static_cast<int>(code), describe(code)); }

[[noreturn]] void throw_last_error() { throw_error(GetLastError()); }

// Closes a handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    // Closes now, so that a failure of the close itself is seen.
    void close_or_throw() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle)) throw_last_error();
    }

private:
    HANDLE handle_;
};

// Other programs may read, write, rename or delete the file while it is open, as they could
// on Linux; the store's own replace must never fail because a reader holds the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileHandle open_or_throw(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    const HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw_last_error();
    return FileHandle(handle);
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& file) {
    FileHandle in = open_or_throw(file, GENERIC_READ, OPEN_EXISTING);
    std::string text;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr)) throw_last_error();
        if (got == 0) return text;
        text.append(buffer, got);
    }
}

bool is_missing_file_error(int os_error) {
    return os_error == ERROR_FILE_NOT_FOUND || os_error == ERROR_PATH_NOT_FOUND;
}

// A new file takes its access rights from its folder, as every file there does; `like` is not
// needed.
void write_flushed(const std::filesystem::path& file, std::string_view text, const std::filesystem::path&) {
    FileHandle out = open_or_throw(file, GENERIC_WRITE, CREATE_ALWAYS);
    while (!text.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(out.get(), text.data(), chunk, &written, nullptr)) throw_last_error();
        text.remove_prefix(written);
    }
    if (!FlushFileBuffers(out.get())) throw_last_error();
    out.close_or_throw();
}

// MoveFileExW replaces the target in one rename. ReplaceFileW would keep the target's access
// rights too, but one of its failures leaves the target deleted and the new file not yet in
// its place.
//
// Windows refuses to replace a file that another program holds open without sharing deletion,
// as most do (a virus scanner looking at the file just written, an editor, a backup), with
// "Access is denied" or a sharing violation. Such holds are mostly brief: try again for a second.
void replace(const std::filesystem::path& source, const std::filesystem::path& target) {
    constexpr int kAttempts = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
        const DWORD error = GetLastError();
        if (attempt == kAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            throw_error(error);
        std::this_thread::sleep_for(kPause);
    }
}

ProcessId current_process_id() { return GetCurrentProcessId(); }

bool process_has_ended(ProcessId id) {
    if (id <= 0 || id > std::numeric_limits<DWORD>::max()) return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    // No such process; a process this user may not open is one that runs.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::optional<std::filesystem::path> user_settings_folder() {
    wchar_t* folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, &CoTaskMemFree);
    if (FAILED(result) || folder == nullptr || *folder == L'\0') return std::nullopt;
    return std::filesystem::path(folder);
}

}  // namespace zelo::file_steps
