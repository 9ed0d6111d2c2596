/*
 * Carries out page calls on one store held in memory and reconciles that memory with the store's
 * file. A call's name is checked first, then read_store_call turns its arguments into a StoreCall,
 * and apply_store_call runs it on the Store it is given. Operations that change single keys also
 * record them in `unsaved`, which later decides between memory and file in merge_with_file.
 * Nothing here locks, so calls on one Store must not overlap.
 */
#include "store/store_operations.h"

#include <set>

#include "host/base/args.h"
#include "store/store_error.h"
#include "store/store_json.h"

namespace zelo {
namespace {

// A name added here also needs a branch in apply_store_call, or its calls end in the Internal
// error there.
const std::set<std::string> kOperations = {"set",  "get",    "has",     "delete", "clear", "reset",
                                           "keys", "values", "entries", "length", "load",  "save"};
const std::set<std::string> kKeyedOperations = {"set", "get", "has", "delete"};

// Throws when the event cannot be sent, so callers update the store first and the change outlasts
// the failure.
void send_change(const EventSender& send, const std::string& path, const std::string& key, const Json& value) {
    if (auto failure = send(kStoreChangeEvent, change_payload(path, key, value)))
        throw StoreError(StoreErrorKind::Event, *failure);
}

// The keys are copied out first because the entries are already empty when the events go out. The
// first event that fails ends the sending.
Json remove_all(const StoreCall& call, Json& entries, const EventSender& send) {
    Json removed = Json::array();
    for (const auto& [key, value] : entries.items()) removed.push_back(key);
    entries = Json::object();
    for (const auto& key : removed) send_change(send, call.path, key.get<std::string>(), nullptr);
    return nullptr;
}

// For {"a": 1}, "keys" gives ["a"], "values" gives [1] and "entries" gives [["a", 1]].
Json listing(const Json& entries, const std::string& operation) {
    Json list = Json::array();
    for (const auto& [key, value] : entries.items()) {
        if (operation == "keys") list.push_back(key);
        else if (operation == "values") list.push_back(value);
        else list.push_back(Json::array({key, value}));
    }
    return list;
}

// Tells the windows of every value that differs between `before` and `after`. An event that
// cannot be sent stops nothing: the store holds the values either way.
void announce_differences(const std::string& path, const Json& before, const Json& after, const EventSender& send) {
    for (const auto& [key, value] : after.items()) {
        const auto old = before.find(key);
        if (old == before.end() || *old != value) send(kStoreChangeEvent, change_payload(path, key, value));
    }
    for (const auto& [key, value] : before.items()) {
        if (!after.contains(key)) send(kStoreChangeEvent, change_payload(path, key, nullptr));
    }
}

// After a `load`, which takes every value the file has, the keys that differ from the file are
// those only memory holds.
UnsavedChanges keys_not_in(const Json& from_file, const Json& entries) {
    UnsavedChanges unsaved;
    for (const auto& [key, value] : entries.items()) {
        if (!from_file.contains(key)) unsaved.keys.insert(key);
    }
    return unsaved;
}

}  // namespace

// With file {"a": 1, "b": 2}, held {"a": 5, "c": 3} and only "a" unsaved, the result is {"a": 5,
// "b": 2}: "c" goes because the file no longer has it. With `everything` set, the result is just
// `held`.
Json merge_with_file(const Json& from_file, const Json& held, const UnsavedChanges& unsaved) {
    Json merged = Json::object();
    for (const auto& [key, value] : from_file.items()) {
        if (!unsaved.contains(key)) merged[key] = value;
    }
    for (const auto& [key, value] : held.items()) {
        if (unsaved.contains(key)) merged[key] = value;
    }
    return merged;
}

void take_in_file_changes(const std::string& path, Store& store, const StoreFiles& files, const EventSender& send) {
    std::optional<StoreFileContent> content = files.read_if_changed(path, store.file);
    if (!content) return;
    // Kept for the comparison below; the entries are assigned anew before anything reads them.
    const Json before = std::move(store.entries);
    store.entries = merge_with_file(content->entries, before, store.unsaved);
    store.file.verbatim.clear();
    for (auto& [key, value] : content->verbatim) {
        // An unsaved key must not regain the file's text, even if its value in memory equals what
        // that text was read as.
        if (!store.unsaved.contains(key)) store.file.verbatim.emplace(key, std::move(value));
    }
    announce_differences(path, before, store.entries, send);
}

nlohmann::ordered_json change_payload(const std::string& path, const std::string& key, const Json& value) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["path"] = path;
    payload["key"] = key;
    payload["value"] = value;
    return payload;
}

nlohmann::ordered_json saved_payload(const std::string& path) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["path"] = path;
    return payload;
}

bool is_store_operation(const std::string& operation) { return kOperations.contains(operation); }

StoreCall read_store_call(const std::string& operation, const Json& args) {
    const Args reader(operation, args);
    StoreCall call{operation, reader.string("path"), {}, nullptr};
    if (kKeyedOperations.contains(operation)) call.key = reader.string("key");
    if (operation == "set") {
        // A value of 127 levels passes and makes a file of 128; one of 128 levels is refused.
        const Json& value = reader.value("value");
        // The file adds one level (its top-level object) and must stay readable.
        if (!nests_at_most(value, kMaxFileNesting - 1)) {
            throw InvalidArgs("value", operation,
                              "recursion limit exceeded: nested deeper than " + std::to_string(kMaxFileNesting - 1) +
                                  " levels");
        }
        call.value = value;
    }
    return call;
}

Json apply_store_call(const StoreCall& call, Store& store, const StoreFiles& files, const EventSender& send) {
    const std::string& op = call.operation;
    Json& entries = store.entries;
    if (op == "set") {
        entries[call.key] = call.value;
        // Marked before the event is sent, so a failed event cannot leave the new value open to
        // being overwritten by the file's.
        store.unsaved.keys.insert(call.key);
        store.file.verbatim.erase(call.key);
        send_change(send, call.path, call.key, call.value);
        return nullptr;
    }
    // A missing key and a stored null both answer null; "has" tells them apart.
    if (op == "get") return entries.contains(call.key) ? entries.at(call.key) : Json(nullptr);
    if (op == "has") return entries.contains(call.key);
    if (op == "delete") {
        // Marked even when memory lacks the key: the file may have gained it meanwhile, and the
        // merge must then leave it out.
        store.unsaved.keys.insert(call.key);
        store.file.verbatim.erase(call.key);
        if (entries.erase(call.key) == 0) return false;
        send_change(send, call.path, call.key, nullptr);
        return true;
    }
    if (op == "clear" || op == "reset") {
        store.unsaved.everything = true;
        store.file.verbatim.clear();
        return remove_all(call, entries, send);
    }
    if (op == "keys" || op == "values" || op == "entries") return listing(entries, op);
    if (op == "length") return entries.size();
    if (op == "load") {
        const Json from_file = files.load(call.path, store.file);
        // File values win here even over unsaved ones, and no change events are sent. With file
        // {"a": 1} and entries {"a": 2, "b": 3}, the entries become {"a": 1, "b": 3} and only "b"
        // stays unsaved.
        entries.update(from_file);
        store.unsaved = keys_not_in(from_file, entries);
        return nullptr;
    }
    if (op == "save") {
        // Must come before the write; `entries` refers to the store's own member, so the merged
        // result is what gets saved.
        take_in_file_changes(call.path, store, files, send);
        files.save(call.path, entries, store.file);
        // Reached only when the save did not throw; after a failure the marks remain, so the next
        // merge still favours these keys.
        store.unsaved = {};
        return nullptr;
    }
    throw StoreError(StoreErrorKind::Internal, "command " + op + " not found");
}

}  // namespace zelo
