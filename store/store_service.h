#pragma once
#include <atomic>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/host_service.h"
#include "host/task_runner.h"
#include "store/owned_mutex.h"
#include "store/store_files.h"
#include "store/store_operations.h"

namespace zelo {

class Bridge;

// The persistent key-value stores of page script, reached as the service "store".
//
// A store is a map from text keys to JSON values, named by its store path and mirrored in the
// file of that path under the data folder. A store is created, and its file read, at the first
// operation that names its path. Operations run as tasks on the worker threads, one at a time
// in the order their calls arrived, under one lock over the table, every store and every file
// access. Change events are sent while that lock is held, so the lock is always taken before
// the bridge's lock on its windows, never after.
class StoreService : public HostService, public std::enable_shared_from_this<StoreService> {
public:
    // Create it with std::make_shared: queued operations keep the service alive.
    StoreService(EventSender send_event, TaskRunner& tasks, DataFolder data_folder);

    void handle(const std::string& operation, const Json& args, const CallContext& context,
                Respond respond) override;

    // Saves every store, one after another. A store that cannot be saved gets one line on
    // `errors` and the others are still saved. Does nothing after hold_for_exit().
    void exit_save(std::ostream& errors = std::cerr);

    // For ending the process: waits for the operation that is running, if any, and then keeps
    // the store lock for good, so no queued operation starts and no save is cut in half.
    void hold_for_exit();

    bool lock_held_by_current_thread() const { return table_lock_.held_by_current_thread(); }

private:
    struct PendingCall {
        StoreCall call;
        Respond respond;
    };

    void run_next_call();
    Answer run(const StoreCall& call);
    Json& open_store(const std::string& path);

    EventSender send_event_;
    TaskRunner& tasks_;
    StoreFiles files_;

    std::mutex pending_mutex_;
    std::deque<PendingCall> pending_;  // in arrival order

    OwnedMutex table_lock_;
    std::map<std::string, Json> table_;  // store path -> entries (a JSON object)
    std::atomic<bool> held_for_exit_{false};
};

// The service as the program registers it: events go to the bridge's windows, files live in
// the user's configuration folder under `app_identifier`.
std::shared_ptr<StoreService> make_store_service(Bridge& bridge, TaskRunner& tasks, std::string_view app_identifier);

}  // namespace zelo
