// The file watch on Windows: a change notification for the file's folder (names, sizes, times of
// last write, attributes), waited for by a thread of the watch's own. It does not say which file
// changed, so every change in the folder is reported.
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

}  // namespace

struct FileWatch::Native {
    HANDLE change = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;
    std::thread thread;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
        if (stop != nullptr) CloseHandle(stop);
    }
};

FileWatch::FileWatch(std::filesystem::path file, std::function<void()> changed)
    : file_(std::move(file)), native_(std::make_unique<Native>()) {
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    native_->change = FindFirstChangeNotificationW(folder.c_str(), FALSE, kWatchedChanges);
    if (native_->change == INVALID_HANDLE_VALUE) throw_watch_error(folder);
    native_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (native_->stop == nullptr) throw_watch_error(folder);
    native_->thread = std::thread([native = native_.get(), changed = std::move(changed)] {
        const HANDLE handles[] = {native->stop, native->change};
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            try {
                changed();
            } catch (...) {
                // The watch goes on; the next change or save reads the file anyway.
            }
            if (!FindNextChangeNotification(native->change)) return;
        }
    });
}

FileWatch::~FileWatch() {
    SetEvent(native_->stop);
    native_->thread.join();
}

}  // namespace zelo
