#pragma once
// Drives a StoreService without a real bridge: calls go straight to handle(), change events go
// to a fake sender that records them, files go to a fresh temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/store_service.h"

namespace zelo::testing {

// The settings file the pages use.
inline const std::string kSettings = ".settings.dat";

// A temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() / ("zelo-store-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::optional<std::string> read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The names in `folder`, sorted, in the system's own form (wide on Windows).
inline std::vector<std::filesystem::path::string_type> names_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path::string_type> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// One call to `service`, waited for.
inline Answer call(StoreService& service, const std::string& operation, const Json& args) {
    std::promise<Answer> answer;
    service.handle(operation, args, CallContext{"main"},
                   [&answer](Answer result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
}

struct RecordedEvent {
    std::string name;
    std::string payload;  // compact text, members in the order sent
};

class StoreHarness {
public:
    explicit StoreHarness(std::chrono::milliseconds retry_interval = StoreService::kRetryInterval) {
        service = std::make_shared<StoreService>(
            [this](const std::string& name, const nlohmann::ordered_json& payload) { return send(name, payload); },
            [this] { return data_folder(); }, diagnostics_, retry_interval);
    }
    // The service's worker may still run a call that reaches into this harness.
    ~StoreHarness() { service->shut_down(); }
    StoreHarness(const StoreHarness&) = delete;
    StoreHarness& operator=(const StoreHarness&) = delete;

    // The data folder the service sees: the temporary folder's "Zelo-Vay", or none.
    std::optional<std::filesystem::path> data_folder() {
        std::lock_guard lock(mutex_);
        if (!resolvable_) return std::nullopt;
        return folder_.path() / "Zelo-Vay";
    }
    std::filesystem::path file(const std::string& store_path) { return folder_.path() / "Zelo-Vay" / store_path; }

    void set_resolvable(bool resolvable) {
        std::lock_guard lock(mutex_);
        resolvable_ = resolvable;
    }
    void fail_events_with(std::optional<std::string> failure) {
        std::lock_guard lock(mutex_);
        event_failure_ = std::move(failure);
    }

    std::future<Answer> start(const std::string& operation, const Json& args) {
        auto answer = std::make_shared<std::promise<Answer>>();
        std::future<Answer> future = answer->get_future();
        service->handle(operation, args, CallContext{"main"},
                        [answer](Answer result) { answer->set_value(std::move(result)); });
        return future;
    }
    Answer call(const std::string& operation, const Json& args) { return start(operation, args).get(); }

    std::vector<RecordedEvent> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Waits until the events recorded so far satisfy `done`, for changes that come from a file
    // watch at their own time; false when they have not after a minute.
    bool wait_for_events(const std::function<bool(const std::vector<RecordedEvent>&)>& done) {
        std::unique_lock lock(mutex_);
        return event_recorded_.wait_for(lock, std::chrono::minutes(1), [&] { return done(events_); });
    }
    // The service's standard-error lines; read them once the calls that write them have answered.
    std::string diagnostics() const { return diagnostics_.str(); }

    // Called by the service for each change event; a test may hook in to block or observe.
    std::function<void()> on_event;
    std::shared_ptr<StoreService> service;

private:
    std::optional<std::string> send(const std::string& name, const nlohmann::ordered_json& payload) {
        if (on_event) on_event();
        std::lock_guard lock(mutex_);
        if (event_failure_) return event_failure_;
        events_.push_back({name, payload.dump()});
        event_recorded_.notify_all();
        return std::nullopt;
    }

    TempFolder folder_;
    std::mutex mutex_;
    bool resolvable_ = true;
    std::optional<std::string> event_failure_;
    std::vector<RecordedEvent> events_;
    std::condition_variable event_recorded_;
    std::ostringstream diagnostics_;
};

inline Json store_args(const std::string& path, std::optional<std::string> key = std::nullopt,
                       std::optional<Json> value = std::nullopt) {
    Json args = {{"path", path}};
    if (key) args["key"] = *key;
    if (value) args["value"] = *value;
    return args;
}

}  // namespace zelo::testing
