#include "store/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>

#include "store/store_error.h"

namespace zelo {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failure of the close itself is seen.
    void close_or_throw() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw StoreError::from_errno(errno);
    }

private:
    int fd_;
};

FileDescriptor open_or_throw(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) throw StoreError::from_errno(errno);
    return FileDescriptor(fd);
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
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
    if (::stat(from.c_str(), &status) == 0) ::fchmod(to_fd, status.st_mode & 07777);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path temporary_for(const std::filesystem::path& target) {
    return folder_of(target) / (target.filename().string() + std::string(kTemporaryMark) + std::to_string(::getpid()));
}

// The process id in a temporary file's name made for `target_name`, if the name is one of ours.
std::optional<pid_t> temporary_owner(const std::string& name, const std::string& target_name) {
    const std::string prefix = target_name + std::string(kTemporaryMark);
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    pid_t pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end != last || pid <= 0 || *first == '0') return std::nullopt;
    return pid;
}

bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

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
        if (got == 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

std::filesystem::path resolve_links(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40;  // as the kernel allows when opening a path
    std::filesystem::path target = file;
    for (int followed = 0;; ++followed) {
        std::error_code code;
        if (!std::filesystem::is_symlink(target, code)) return target;
        if (followed == kMaxLinks) throw StoreError::from_errno(ELOOP);
        const std::filesystem::path next = std::filesystem::read_symlink(target, code);
        if (code) throw StoreError::from_error_code(code);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

void replace_file_atomically(const std::filesystem::path& file, std::string_view text) {
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    if (code) throw StoreError::from_error_code(code);

    // Writing through a link keeps it a link: the new content replaces what it points to.
    const std::filesystem::path target = resolve_links(file);
    // One writer per process at a time (the store's serial worker), so the process id makes the
    // name unique.
    const std::filesystem::path temporary = temporary_for(target);
    try {
        FileDescriptor out = open_or_throw(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
        copy_permissions(target, out.get());
        write_all(out.get(), text);
        sync_or_throw(out.get());
        out.close_or_throw();
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw StoreError::from_errno(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself durable.
    FileDescriptor directory = open_or_throw(folder_of(target), O_RDONLY | O_DIRECTORY);
    sync_or_throw(directory.get());
}

void remove_stale_temporary_files(const std::filesystem::path& file) {
    std::filesystem::path target;
    try {
        target = resolve_links(file);
    } catch (const StoreError&) {
        return;
    }
    const std::string target_name = target.filename().string();
    std::error_code code;
    for (std::filesystem::directory_iterator entry(folder_of(target), code), end; !code && entry != end;
         entry.increment(code)) {
        const auto owner = temporary_owner(entry->path().filename().string(), target_name);
        // The temporary of another copy of the program that is saving right now must stay.
        if (!owner || !(*owner == ::getpid() || process_is_gone(*owner))) continue;
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && !entry->is_symlink(ignored)) std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace zelo
