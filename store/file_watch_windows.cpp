// The file watch on Windows: the system's change records for the file's folder
// (ReadDirectoryChangesW), read by a thread of the watch's own, and a change reported when one
// names the file. Changes of the folder's other files are left out, above all the temporary file
// that a sync tool writes before renaming it into place: reading the settings file just then
// could make that rename fail, as Windows may refuse to replace a file that is open.
#include <windows.h>

#include <string>
#include <thread>

#include "store/file_watch.h"
#include "store/store_error.h"
#include "store/utf8_path.h"

namespace zelo {
namespace {

[[noreturn]] void throw_watch_error(const std::filesystem::path& folder) {
    const DWORD code = GetLastError();
    throw StoreError(StoreErrorKind::Io,
                     "cannot watch the folder " + utf8_of(folder) + " (os error " + std::to_string(code) + ")");
}

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                                  FILE_NOTIFY_CHANGE_SECURITY;

// File names on Windows match without regard to case.
bool same_name(const wchar_t* name, DWORD name_bytes, const std::wstring& wanted) {
    const int length = static_cast<int>(name_bytes / sizeof(wchar_t));
    return CompareStringOrdinal(name, length, wanted.c_str(), static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

struct FileWatch::Native {
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE read_done = nullptr;
    HANDLE stop = nullptr;
    OVERLAPPED read{};
    alignas(DWORD) char records[16 * 1024];
    std::thread thread;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
        if (read_done != nullptr) CloseHandle(read_done);
        if (stop != nullptr) CloseHandle(stop);
    }

    // The system keeps the changes for the folder's handle from its first read on, also while
    // the records of one read are being looked at and the next read is not yet asked for.
    bool start_read() {
        ResetEvent(read_done);
        read = OVERLAPPED{};
        read.hEvent = read_done;
        return ReadDirectoryChangesW(folder, records, sizeof records, FALSE, kWatchedChanges, nullptr, &read,
                                     nullptr) != 0;
    }

    // Whether the records of the last read name `file_name`. None at all means that the system
    // had more changes than the buffer holds and kept none: the file may be among them.
    bool records_name(DWORD bytes, const std::wstring& file_name) const {
        if (bytes == 0) return true;
        for (DWORD at = 0;;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records + at);
            if (same_name(record->FileName, record->FileNameLength, file_name)) return true;
            if (record->NextEntryOffset == 0) return false;
            at += record->NextEntryOffset;
        }
    }

    // Waits for each read's records until `stop` is set or the folder can no longer be watched.
    void run(const std::wstring& file_name, const std::function<void()>& changed) {
        for (;;) {
            const HANDLE handles[] = {stop, read_done};
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
                CancelIoEx(folder, &read);
                DWORD ignored = 0;
                GetOverlappedResult(folder, &read, &ignored, TRUE);
                return;
            }
            DWORD bytes = 0;
            if (!GetOverlappedResult(folder, &read, &bytes, FALSE)) return;
            const bool file_changed = records_name(bytes, file_name);
            if (!start_read()) return;
            if (!file_changed) continue;
            try {
                changed();
            } catch (...) {
                // The watch goes on; the next change or save reads the file anyway.
            }
        }
    }
};

FileWatch::FileWatch(std::filesystem::path file, std::function<void()> changed)
    : file_(std::move(file)), native_(std::make_unique<Native>()) {
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    native_->folder = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (native_->folder == INVALID_HANDLE_VALUE) throw_watch_error(folder);
    native_->read_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    native_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (native_->read_done == nullptr || native_->stop == nullptr) throw_watch_error(folder);
    // Asked for here, so that every change after the constructor has returned is seen.
    if (!native_->start_read()) throw_watch_error(folder);
    native_->thread = std::thread([native = native_.get(), name = file_.filename().wstring(),
                                   changed = std::move(changed)] { native->run(name, changed); });
}

FileWatch::~FileWatch() {
    SetEvent(native_->stop);
    native_->thread.join();
}

}  // namespace zelo
