#pragma once
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "host/base/host_service.h"
#include "host/base/task_runner.h"
#include "store/file_watch.h"
#include "store/store_files.h"
#include "store/store_operations.h"

namespace zelo {

// The persistent key-value stores of page script, reached as the service "store".
//
// A store is a map from text keys to JSON values, named by its store path and mirrored in the
// file of that path under the data folder. A store is created, and its file read, at the first
// operation that names its path. Operations run on the service's own worker thread, one at a
// time in the order their calls arrived, so that a burst of saves never holds up other host
// work (such as showing the reminder). The table, every store and every file access belong to
// that thread.
//
// Other programs change the file too (a sync tool replacing it, a hand edit): each open store
// watches its file, and when the file holds something the store did not write, takes in its
// values for the keys the person has not changed since, telling the windows of each value that
// changes (take_in_file_changes). Every save does the same first.
//
// A store whose last save failed (its folder read-only, the disk full) is saved again every
// `retry_interval`, and once more when the service shuts down, until a save goes through; the
// windows then get a store saved event. So edits made while saving failed reach the file once
// the fault is gone, even if the person edits nothing more.
class StoreService : public HostService {
public:
    static constexpr std::chrono::milliseconds kRetryInterval{3000};

    // `diagnostics` gets the service's standard-error lines.
    StoreService(EventSender send_event, DataFolder data_folder, std::ostream& diagnostics = std::cerr,
                 std::chrono::milliseconds retry_interval = kRetryInterval);
    ~StoreService() override;  // shuts down
    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    // Throws InvalidArgs for wrong arguments; after shut_down, answers every call with a failure.
    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

    // For the host's own decisions, from any thread: what the store `path` holds under `key` as
    // the last finished operation left it, or nullopt (no such entry, or the store is not open).
    // Never waits for queued operations, so a burst of saves cannot hold up a decision.
    std::optional<Json> current_value(const std::string& path, const std::string& key) const;

    // For ending the program: refuses new calls, carries out those already received (answering
    // each), tries once more to save each store whose last save failed, and returns when that
    // is done. Calling it again does nothing.
    void shut_down();

private:
    Answer run(const StoreCall& call);
    Store& open_store(const std::string& path);
    void watch_file(const std::string& path);
    void notice_change(const std::string& path);
    void take_in_outside_change(const std::string& path);
    void publish_entries(const std::string& path);
    void note_save(const std::string& path, bool saved);
    void retry_failed_saves();
    void set_retry_wanted(bool wanted);
    void run_retry_timer();

    EventSender send_event_;
    StoreFiles files_;
    std::map<std::string, Store> table_;  // store path -> store; the worker thread's alone
    mutable std::mutex finished_mutex_;
    std::map<std::string, Json> finished_entries_;  // store path -> entries after its last operation
    std::set<std::string> failed_saves_;            // paths whose last save failed; the worker's alone

    // The watches of the stores' files, by store path; the worker's alone.
    std::map<std::string, std::unique_ptr<FileWatch>> watches_;
    std::mutex notices_mutex_;
    std::set<std::string> notices_queued_;  // paths whose file changed and is not yet read again

    const std::chrono::milliseconds retry_interval_;
    std::mutex timer_mutex_;
    std::condition_variable timer_wake_;
    bool timer_stopping_ = false;
    bool retry_wanted_ = false;  // failed_saves_ is not empty, as the worker last saw it
    std::thread retry_timer_;    // asks the worker for a retry every retry_interval_ while one is wanted

    TaskRunner worker_{1};  // last, so it is drained before the table goes
};

}  // namespace zelo
