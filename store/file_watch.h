#pragma once
// Tells when a file may have changed, whoever changed it: written in place, replaced by a rename,
// created, deleted, its permissions changed. Each platform has its form of the watch
// (file_watch_posix.cpp on GLib's file monitor, file_watch_windows.cpp on the system's change
// notifications for the file's folder); what is done about a change is the store's.
#include <filesystem>
#include <functional>
#include <memory>

namespace zelo {

class FileWatch {
public:
    // Watches `file`, whose folder must exist. `changed` is called on a thread of the watch's own
    // for every change, this process's own writes included; it may also be called for changes
    // that turn out to be none (on Windows, any change in the file's folder), so its caller reads
    // the file to learn what changed. Throws an Io StoreError when the file cannot be watched.
    FileWatch(std::filesystem::path file, std::function<void()> changed);
    // Once it returns, `changed` is no longer running and is not called again.
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Native;
    std::filesystem::path file_;
    std::unique_ptr<Native> native_;
};

}  // namespace zelo
