/*
 * Takes an exclusive, non-blocking flock on one file and keeps the descriptor open for the
 * object's lifetime. Only the Held state keeps a descriptor; in the other states it is closed at
 * once.
 */
#include "host/freedesktop/running_copy_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/base/xdg_folder.h"

namespace zelo {

RunningCopyLock::RunningCopyLock(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code made;
    // A failure here is not reported by itself: the open below then fails, and its errno gives the
    // reason.
    std::filesystem::create_directories(file_.parent_path(), made);
    // Not inherited by the processes this one starts (the web engine's), which would keep the
    // lock after this one has ended.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = std::generic_category().message(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
    } else if (errno == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
    } else {
        error_ = std::generic_category().message(errno);
    }
    if (state_ != State::Held) {
        ::close(fd_);
        fd_ = -1;
    }
}

RunningCopyLock::~RunningCopyLock() {
    // Closing lets go of the lock. The file stays: were it deleted, a later copy could lock a new
    // file while another still held the old one.
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path running_copy_lock_file(const std::string& identifier, const EnvironmentLookup& environment) {
    std::optional<std::filesystem::path> folder = xdg_folder(environment("XDG_RUNTIME_DIR"));
    if (!folder) folder = xdg_folder(environment("XDG_CACHE_HOME"));
    if (!folder) folder = std::filesystem::path(g_get_home_dir()) / ".cache";
    return *folder / (identifier + ".lock");
}

}  // namespace zelo
