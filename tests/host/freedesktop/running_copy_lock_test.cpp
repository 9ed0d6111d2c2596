/*
 * Checks the lock that lets one copy of a program know that another is running, and the choice of
 * its file. The lock is taken by constructing a RunningCopyLock and released by destroying it, so
 * the tests use block scopes to decide how long a holder lives. The last test feeds made-up
 * environment values to running_copy_lock_file through a lookup function.
 */
#include "host/freedesktop/running_copy_lock.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using State = RunningCopyLock::State;

struct RunningCopyLockTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path folder = fs::temp_directory_path() / ("zelo-lock-" + std::to_string(::getpid()));
    fs::path file = folder / "runtime" / "Zelo-Vay.lock";
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(RunningCopyLockTest, OneHolderAtATimeAndTheNextOnceItHasGone) {
    {
        RunningCopyLock first(file);  // its folder made on the way
        EXPECT_EQ(first.state(), State::Held);
        // Both locks are in one process, so the lock has to belong to the object that took it and
        // not to the process as a whole.
        RunningCopyLock second(file);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
    }
    EXPECT_EQ(RunningCopyLock(file).state(), State::Held);
}

TEST_F(RunningCopyLockTest, AProgramStartedByTheHolderDoesNotKeepTheLockAfterIt) {
    pid_t child = 0;
    {
        RunningCopyLock holder(file);
        ASSERT_EQ(holder.state(), State::Held);
        char sleep[] = "sleep", seconds[] = "30";
        char* argv[] = {sleep, seconds, nullptr};
        // The child is started while the lock is held and sleeps for 30 seconds, well past the end
        // of this block.
        ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The child is still running here, so this succeeds only if it inherited nothing that keeps
    // the lock.
    EXPECT_EQ(RunningCopyLock(file).state(), State::Held);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(RunningCopyLockTest, AFileThatCannotBeMadeLeavesTheLockUnavailableAndSaysWhy) {
    fs::create_directories(folder);
    // A plain file named "runtime" makes the folder of the lock file impossible to create, which
    // the system reports as "Not a directory".
    std::ofstream(folder / "runtime") << "a file where the folder should be";
    RunningCopyLock lock(file);
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_EQ(lock.error(), "Not a directory");
}

// The environment of one case of the test below.
const char* runtime_value = nullptr;
const char* cache_value = nullptr;
// Takes the place of getenv; names other than these two read as unset.
const char* lookup(const char* name) {
    if (std::string_view(name) == "XDG_RUNTIME_DIR") return runtime_value;
    if (std::string_view(name) == "XDG_CACHE_HOME") return cache_value;
    return nullptr;
}

TEST(RunningCopyLockFile, InTheRuntimeFolderElseTheCacheFolderIgnoringRelativePaths) {
    // HOME must be set in the real environment, because lookup does not supply it and the last two
    // cases expect its .cache folder.
    const fs::path home_cache = fs::path(std::getenv("HOME")) / ".cache";
    const struct {
        const char* runtime;  // nullptr: unset
        const char* cache;
        fs::path folder;
    } cases[] = {
        {"/run/user/1000", "/tmp/cache", "/run/user/1000"},
        {nullptr, "/tmp/cache", "/tmp/cache"},
        {"run", "/tmp/cache", "/tmp/cache"},
        {"", nullptr, home_cache},
        {nullptr, "cache", home_cache},
    };
    // For example, the relative "run" is passed over and /tmp/cache is used; with the runtime
    // folder unset and the relative "cache", the choice falls to the home cache.
    for (const auto& c : cases) {
        runtime_value = c.runtime;
        cache_value = c.cache;
        EXPECT_EQ(running_copy_lock_file("Zelo-Vay", lookup), c.folder / "Zelo-Vay.lock")
            << (c.runtime ? c.runtime : "(unset)") << ", " << (c.cache ? c.cache : "(unset)");
    }
}

}  // namespace
}  // namespace zelo
