#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace zelo {

// The claim of one running copy per user that needs no session bus: a lock on a file in the
// user's runtime folder, held by the copy that runs for as long as it runs. The system lets go of
// the lock when the process ends, however it ends, so a crashed copy never blocks the next start.
class RunningCopyLock {
public:
    enum class State {
        Held,           // this process holds the lock: no other copy runs
        HeldElsewhere,  // another process holds it: another copy runs
        Unavailable,    // the file cannot be made or locked (see error())
    };

    // Tries to take the lock on `file` at once, making its folder when it is missing; never waits.
    explicit RunningCopyLock(std::filesystem::path file);
    ~RunningCopyLock();
    RunningCopyLock(const RunningCopyLock&) = delete;
    RunningCopyLock& operator=(const RunningCopyLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& file() const { return file_; }
    // Why the lock is Unavailable, in the system's words.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

// The lock file for the program named `identifier`: in $XDG_RUNTIME_DIR, or where that names no
// folder, in the cache folder, as GLib does. `environment` reads a variable.
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::filesystem::path running_copy_lock_file(const std::string& identifier,
                                             const EnvironmentLookup& environment = std::getenv);

}  // namespace zelo
