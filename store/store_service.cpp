#include "store/store_service.h"

#include "store/store_error.h"

namespace zelo {

StoreService::StoreService(EventSender send_event, TaskRunner& tasks, DataFolder data_folder)
    : send_event_(std::move(send_event)), tasks_(tasks), files_(std::move(data_folder)) {}

void StoreService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    if (!is_store_operation(operation)) return respond(Answer::failure("command " + operation + " not found"));
    StoreCall call = read_store_call(operation, args);
    {
        std::lock_guard lock(pending_mutex_);
        pending_.push_back({std::move(call), std::move(respond)});
    }
    // Each task runs whichever call is first in line once it holds the lock, so the calls are
    // applied in arrival order however the worker threads pick up the tasks.
    tasks_.spawn([self = shared_from_this()] { self->run_next_call(); });
}

void StoreService::run_next_call() {
    std::lock_guard lock(table_lock_);
    // The process is ending: leave the lock to hold_for_exit(), which may be waiting for it.
    if (held_for_exit_) return;
    PendingCall next;
    {
        std::lock_guard pending_lock(pending_mutex_);
        next = std::move(pending_.front());
        pending_.pop_front();
    }
    // Answered under the lock, so answers leave in the order the operations were applied.
    next.respond(run(next.call));
}

Answer StoreService::run(const StoreCall& call) {
    try {
        Json& entries = open_store(call.path);
        return Answer::success(apply_store_call(call, entries, files_, send_event_));
    } catch (const std::exception& fault) {
        return Answer::failure(fault.what());
    } catch (...) {
        return Answer::failure("unexpected failure in the store service");
    }
}

Json& StoreService::open_store(const std::string& path) {
    if (auto found = table_.find(path); found != table_.end()) return found->second;
    Json entries = Json::object();
    try {
        entries = files_.load(path);
    } catch (const StoreError& failure) {
        // A missing or damaged file leaves the new store empty, without a report. A refused path
        // or an unknown data folder fails the call and creates no store, so that a store never
        // saves over a file it could not look at.
        if (failure.kind() == StoreErrorKind::Internal) throw;
    }
    return table_.emplace(path, std::move(entries)).first->second;
}

void StoreService::exit_save(std::ostream& errors) {
    if (held_for_exit_) return;
    std::lock_guard lock(table_lock_);
    for (const auto& [path, entries] : table_) {
        try {
            files_.save(path, entries);
        } catch (const StoreError& failure) {
            errors << "failed to save store " << to_compact_text(Json(path)) << " with error " << failure.kind_name()
                   << "(" << failure.detail() << ")" << std::endl;
        }
    }
}

void StoreService::hold_for_exit() {
    // Set first, so that a queued call that wins the lock before us steps aside.
    if (held_for_exit_.exchange(true)) return;
    table_lock_.lock();  // never unlocked: the process is about to end
}

}  // namespace zelo
