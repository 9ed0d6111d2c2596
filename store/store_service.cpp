#include "store/store_service.h"

#include "store/store_error.h"

namespace zelo {

StoreService::StoreService(EventSender send_event, DataFolder data_folder, std::ostream& diagnostics,
                           std::chrono::milliseconds retry_interval)
    : send_event_(std::move(send_event)), files_(std::move(data_folder), diagnostics), retry_interval_(retry_interval) {
    retry_timer_ = std::thread([this] { run_retry_timer(); });
}

StoreService::~StoreService() { shut_down(); }

void StoreService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    if (!is_store_operation(operation)) return respond(Answer::failure("command " + operation + " not found"));
    StoreCall call = read_store_call(operation, args);  // an InvalidArgs is the bridge's to answer
    // The worker runs its tasks one at a time in spawning order, which is the calls' arrival order.
    const bool queued = worker_.spawn([this, call = std::move(call), respond] {
        Answer answer = run(call);
        publish_entries(call.path);
        watch_file(call.path);
        if (call.operation == "save") note_save(call.path, answer.ok);
        respond(std::move(answer));
    });
    if (!queued) respond(Answer::failure("the store is shutting down"));
}

std::optional<Json> StoreService::current_value(const std::string& path, const std::string& key) const {
    std::lock_guard lock(finished_mutex_);
    const auto store = finished_entries_.find(path);
    if (store == finished_entries_.end()) return std::nullopt;
    const auto entry = store->second.find(key);
    if (entry == store->second.end()) return std::nullopt;
    return *entry;
}

// A failed operation may have changed the entries too, so they are copied either way.
void StoreService::publish_entries(const std::string& path) {
    const auto store = table_.find(path);
    if (store == table_.end()) return;
    std::lock_guard lock(finished_mutex_);
    finished_entries_[path] = store->second.entries;
}

void StoreService::shut_down() {
    {
        std::lock_guard lock(timer_mutex_);
        if (std::exchange(timer_stopping_, true)) return;
    }
    timer_wake_.notify_all();
    retry_timer_.join();
    // Queued behind the calls already received, so it only finds saves that failed last.
    worker_.spawn([this] { retry_failed_saves(); });
    worker_.shut_down();
    watches_.clear();  // the worker has ended: no notice can be taken in any more
}

// A save of a path the service refused opened no store, and retrying cannot help it.
void StoreService::note_save(const std::string& path, bool saved) {
    if (saved) failed_saves_.erase(path);
    else if (table_.contains(path)) failed_saves_.insert(path);
    set_retry_wanted(!failed_saves_.empty());
}

void StoreService::set_retry_wanted(bool wanted) {
    {
        std::lock_guard lock(timer_mutex_);
        if (std::exchange(retry_wanted_, wanted) == wanted) return;
    }
    timer_wake_.notify_all();
}

void StoreService::retry_failed_saves() {
    for (auto path = failed_saves_.begin(); path != failed_saves_.end();) {
        const Answer answer = run(StoreCall{"save", *path, {}, nullptr});
        publish_entries(*path);
        if (!answer.ok) {
            ++path;
            continue;
        }
        // The page that showed the failure learns that its edits are saved now. If this event
        // cannot be sent, the loop has ended and no page is left to tell.
        send_event_(kStoreSavedEvent, saved_payload(*path));
        path = failed_saves_.erase(path);
    }
    set_retry_wanted(!failed_saves_.empty());
}

void StoreService::run_retry_timer() {
    std::unique_lock lock(timer_mutex_);
    while (true) {
        // Asleep for as long as every save went through: nothing to wake for while all is well.
        timer_wake_.wait(lock, [this] { return timer_stopping_ || retry_wanted_; });
        if (timer_wake_.wait_for(lock, retry_interval_, [this] { return timer_stopping_; })) return;
        if (retry_wanted_) worker_.spawn([this] { retry_failed_saves(); });
    }
}

Answer StoreService::run(const StoreCall& call) {
    try {
        Store& store = open_store(call.path);
        return Answer::success(apply_store_call(call, store, files_, send_event_));
    } catch (const std::exception& fault) {
        return Answer::failure(fault.what());
    } catch (...) {
        return Answer::failure("unexpected failure in the store service");
    }
}

Store& StoreService::open_store(const std::string& path) {
    if (auto found = table_.find(path); found != table_.end()) return found->second;
    // A refused path or an unknown data folder fails the call here and creates no store, so that
    // a store never saves over a file it could not look at.
    files_.remove_stale_temporaries(path);
    Store store;
    try {
        store.entries = files_.load(path, store.file);
    } catch (const StoreError& failure) {
        // A missing, unreadable or damaged file leaves the new store empty, without a report;
        // `store.file` remembers which, for the first save.
        if (failure.kind() == StoreErrorKind::Internal) throw;
    }
    return table_.emplace(path, std::move(store)).first->second;
}

// From the moment the folder exists (the first save makes it), and again whenever the file's
// links lead elsewhere. A watch that cannot be made is tried again after the next operation;
// until then every save still reads the file first.
void StoreService::watch_file(const std::string& path) {
    if (!table_.contains(path)) return;
    std::unique_ptr<FileWatch>& watch = watches_[path];
    try {
        const std::filesystem::path file = files_.content_file(path);
        if (watch && watch->file() == file) return;
        watch.reset();
        std::error_code code;
        if (!std::filesystem::is_directory(file.parent_path(), code)) return;
        watch = std::make_unique<FileWatch>(file, [this, path] { notice_change(path); });
    } catch (const StoreError&) {
        watch.reset();
    }
}

// On the watch's thread. A burst of changes is read once: a notice that comes while one is
// queued adds nothing, while one that comes during the read queues the next.
void StoreService::notice_change(const std::string& path) {
    {
        std::lock_guard lock(notices_mutex_);
        if (!notices_queued_.insert(path).second) return;
    }
    worker_.spawn([this, path] {
        {
            std::lock_guard lock(notices_mutex_);
            notices_queued_.erase(path);
        }
        take_in_outside_change(path);
    });
}

void StoreService::take_in_outside_change(const std::string& path) {
    const auto store = table_.find(path);
    if (store == table_.end()) return;
    try {
        take_in_file_changes(path, store->second, files_, send_event_);
    } catch (const StoreError&) {
        // The data folder cannot be found now; the next operation reports it.
    }
    publish_entries(path);
    watch_file(path);
}

}  // namespace zelo
