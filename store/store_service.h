#pragma once
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/base/host_service.h"
#include "host/base/task_runner.h"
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
class StoreService : public HostService {
public:
    // `diagnostics` gets the service's standard-error lines.
    StoreService(EventSender send_event, DataFolder data_folder, std::ostream& diagnostics = std::cerr);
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
    // each) and returns when the last one is done. Calling it again does nothing.
    void shut_down();

private:
    Answer run(const StoreCall& call);
    Store& open_store(const std::string& path);
    void publish_entries(const std::string& path);

    EventSender send_event_;
    StoreFiles files_;
    std::map<std::string, Store> table_;  // store path -> store; the worker thread's alone
    mutable std::mutex finished_mutex_;
    std::map<std::string, Json> finished_entries_;  // store path -> entries after its last operation
    TaskRunner worker_{1};                          // last, so it is drained before the table goes
};

}  // namespace zelo
