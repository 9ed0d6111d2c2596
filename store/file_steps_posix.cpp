// The file steps on Linux and other POSIX systems.
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "host/base/xdg_folder.h"
#include "store/file_steps.h"
#include "store/store_error.h"

namespace zelo::file_steps {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    // Takes over `fd`: the number is closed here and must not be closed elsewhere.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit a file opened in
    // the meantime.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failure of the close itself is seen.
    void close_or_throw() {
        const int fd = fd_;
        // Cleared before the close, so that the destructor, which also runs when this throws, does
        // not close the number again.
        fd_ = -1;
        if (::close(fd) != 0) throw StoreError::from_errno(errno);
    }

private:
    int fd_;
};

FileDescriptor open_or_throw(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) throw StoreError::from_errno(errno);
    // Constructed directly in the caller's variable, which the class needs because it can be
    // neither copied nor moved.
    return FileDescriptor(fd);
}

void write_all(int fd, std::string_view text) {
    // write may take only part of the text: if it takes 4096 of 10000 bytes, the next round offers
    // the remaining 5904. Empty text makes no call at all.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            throw StoreError::from_errno(errno);
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void sync_or_throw(int fd) {
    if (::fsync(fd) != 0) throw StoreError::from_errno(errno);
}

// The new file keeps the permissions of the one it replaces.
void copy_permissions(const std::filesystem::path& from, int to_fd) {
    struct stat status {};
    // When `from` does not exist, stat fails and the file keeps the mode it was opened with. The
    // mask drops the file type bits: 0100640 becomes 0640. Unlike the mode given to open, this one
    // is not reduced by the umask.
    if (::stat(from.c_str(), &status) == 0) ::fchmod(to_fd, status.st_mode & 07777);
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& file) {
    FileDescriptor fd = open_or_throw(file, O_RDONLY);
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw StoreError::from_errno(errno);
        }
        // Zero bytes means the end of the file, so an empty file gives an empty string, not an
        // error.
        if (got == 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

bool is_missing_file_error(int os_error) { return os_error == ENOENT; }

void write_flushed(const std::filesystem::path& file, std::string_view text, const std::filesystem::path& like) {
    // O_NOFOLLOW makes the open fail when `file` itself is a symbolic link, instead of emptying
    // the link's target.
    FileDescriptor out = open_or_throw(file, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    // Set while the file is still empty; after write_all the text would have sat for a while under
    // the mode it was opened with.
    copy_permissions(like, out.get());
    write_all(out.get(), text);
    sync_or_throw(out.get());
    out.close_or_throw();
}

void replace(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (::rename(source.c_str(), target.c_str()) != 0) throw StoreError::from_errno(errno);
    // Make the rename itself durable.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A rename changes the folder's entries, so the folder is what must be synced. A bare name
    // such as "a.json" has no parent and uses ".". If this step throws, the new file is already in
    // place.
    FileDescriptor directory = open_or_throw(folder, O_RDONLY | O_DIRECTORY);
    sync_or_throw(directory.get());
}

ProcessId current_process_id() { return ::getpid(); }

bool process_has_ended(ProcessId id) {
    // kill treats 0 and negative ids as process groups, and an id too large for pid_t would be cut
    // to another number. Neither proves that a process ended.
    if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 delivers nothing and only checks the id. EPERM means that the process exists but
    // belongs to someone else, so only ESRCH counts.
    return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

// $XDG_CONFIG_HOME, else ~/.config, worked out afresh each time. GLib's own lookup keeps its
// first answer for the life of the process and takes a relative XDG_CONFIG_HOME as it is.
std::optional<std::filesystem::path> user_settings_folder() {
    if (auto folder = xdg_folder(std::getenv("XDG_CONFIG_HOME"))) return folder;
    const char* home = g_get_home_dir();
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home) / ".config";
}

}  // namespace zelo::file_steps
