#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "host/base/json.h"
#include "store/store_files.h"

namespace zelo {

// The event sent to every window when a value is set or removed, or taken in from the store's
// file after another program changed it (or once a file that could not be read can be).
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

// Which keys changed in memory since the store last agreed with its file (its last successful
// read or save). Their values are the person's latest word: when the file turns out to hold
// something else, they keep the value, or the absence, they have in memory.
struct UnsavedChanges {
    std::set<std::string> keys;  // set or deleted
    bool everything = false;     // `clear` or `reset`: nothing the file held before is wanted

    bool contains(const std::string& key) const { return everything || keys.contains(key); }
};

// One open store: its entries (a JSON object), what it found in its file and what changed since.
struct Store {
    Json entries = Json::object();
    FileState file;
    UnsavedChanges unsaved;
};

// The entries once the file is found holding `from_file`: every key in `unsaved` keeps what
// `held` has for it (a value or none); every other key takes the file's value, or goes when the
// file no longer has one.
Json merge_with_file(const Json& from_file, const Json& held, const UnsavedChanges& unsaved);

// Takes in what someone else wrote to the store's file since the store last read or wrote it
// (merge_with_file), and sends a change event for each value that this changes, with null for a
// key that goes. A file still holding the store's own last text changes nothing; a damaged one
// changes no entry and is kept aside by the next save; one that cannot be read stops saves until
// it can. Throws Internal StoreErrors.
void take_in_file_changes(const std::string& path, Store& store, const StoreFiles& files, const EventSender& send);

// Carries out `call` on `store` and answers its result. Throws a StoreError on failure; what was
// changed in memory before the failure stays changed. A `save` first takes in what others wrote
// to the file (take_in_file_changes), so that it never writes back an older value of a key the
// person has not changed since.
Json apply_store_call(const StoreCall& call, Store& store, const StoreFiles& files, const EventSender& send);

}  // namespace zelo
