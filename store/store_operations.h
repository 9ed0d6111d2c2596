#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "host/base/json.h"
#include "store/store_files.h"

namespace zelo {

// The event sent to every window when a value is set or removed, or taken in from a file that
// could be read only late.
inline constexpr const char* kStoreChangeEvent = "store://change";
// The event sent to every window when a store's file was saved by a retry after failed saves.
inline constexpr const char* kStoreSavedEvent = "store://saved";

// Hands an event to every window; answers the error text when it cannot. The payload keeps its
// members in the order they were added.
using EventSender =
    std::function<std::optional<std::string>(const std::string& event, const nlohmann::ordered_json& payload)>;

// A store change event's content: "path", "key", "value", in this order.
nlohmann::ordered_json change_payload(const std::string& path, const std::string& key, const Json& value);
// A store saved event's content: "path".
nlohmann::ordered_json saved_payload(const std::string& path);

// One store operation with its arguments, read from a page call.
struct StoreCall {
    std::string operation;
    std::string path;
    std::string key;  // set, get, has, delete
    Json value;       // set
};

bool is_store_operation(const std::string& operation);

// Reads the arguments `operation` needs. Throws InvalidArgs for a missing or wrongly typed one,
// and for a value nested too deeply to be read back from the file.
StoreCall read_store_call(const std::string& operation, const Json& args);

// What this session removed from a store. Its entries hold everything it set, so together they
// say which keys a file read late (it could not be read when the store opened) may still fill.
struct SessionRemovals {
    std::set<std::string> keys;  // deleted, whether or not they were held at the time
    bool cleared = false;        // `clear` or `reset`: nothing of the file is wanted
};

// One open store: its entries (a JSON object), what it found in its file and what was removed.
struct Store {
    Json entries = Json::object();
    FileState file;
    SessionRemovals removed;
};

// The entries of a store whose file, unreadable when it opened, has now been read: the file's
// entries without those this session removed, under the ones it set (`held`).
Json merge_late_read(Json from_file, const Json& held, const SessionRemovals& removed);

// Carries out `call` on `store` and answers its result. Throws a StoreError on failure; what was
// changed in memory before the failure stays changed. A `save` while the file is unreadable
// first tries to read it again, and takes in what it holds (merge_late_read) when it can,
// sending a change event for each key whose value came from the file.
Json apply_store_call(const StoreCall& call, Store& store, const StoreFiles& files, const EventSender& send);

}  // namespace zelo
