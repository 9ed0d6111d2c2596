#include "store/store_operations.h"

#include <set>

#include "host/base/args.h"
#include "store/store_error.h"
#include "store/store_json.h"

namespace zelo {
namespace {

const std::set<std::string> kOperations = {"set",  "get",    "has",     "delete", "clear", "reset",
                                           "keys", "values", "entries", "length", "load",  "save"};
const std::set<std::string> kKeyedOperations = {"set", "get", "has", "delete"};

void send_change(const EventSender& send, const std::string& path, const std::string& key, const Json& value) {
    if (auto failure = send(kStoreChangeEvent, change_payload(path, key, value)))
        throw StoreError(StoreErrorKind::Event, *failure);
}

Json remove_all(const StoreCall& call, Json& entries, const EventSender& send) {
    Json removed = Json::array();
    for (const auto& [key, value] : entries.items()) removed.push_back(key);
    entries = Json::object();
    for (const auto& key : removed) send_change(send, call.path, key.get<std::string>(), nullptr);
    return nullptr;
}

Json listing(const Json& entries, const std::string& operation) {
    Json list = Json::array();
    for (const auto& [key, value] : entries.items()) {
        if (operation == "keys") list.push_back(key);
        else if (operation == "values") list.push_back(value);
        else list.push_back(Json::array({key, value}));
    }
    return list;
}

// A file that could not be read when the store opened may be readable now (its permissions
// fixed). Only a file that still cannot be read stops the save; a file now missing or damaged
// is saved over as at any other time. The windows hear of every value the file brings in, so
// that a page still showing defaults for those keys can take them; an event that cannot be
// sent does not stop the save, as the store holds the values either way.
void read_again(const StoreCall& call, Store& store, const StoreFiles& files, const EventSender& send) {
    const Json held = store.entries;
    try {
        store.entries = merge_late_read(files.load(call.path, store.file), held, store.removed);
        store.removed = {};
    } catch (const StoreError&) {
        if (store.file.unreadable) throw;
        return;
    }
    for (const auto& [key, value] : held.items()) store.file.verbatim.erase(key);
    for (const auto& [key, value] : store.entries.items()) {
        if (!held.contains(key)) send(kStoreChangeEvent, change_payload(call.path, key, value));
    }
}

}  // namespace

Json merge_late_read(Json from_file, const Json& held, const SessionRemovals& removed) {
    if (removed.cleared) return held;
    for (const auto& key : removed.keys) from_file.erase(key);
    from_file.update(held);
    return from_file;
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
        store.file.verbatim.erase(call.key);
        send_change(send, call.path, call.key, call.value);
        return nullptr;
    }
    if (op == "get") return entries.contains(call.key) ? entries.at(call.key) : Json(nullptr);
    if (op == "has") return entries.contains(call.key);
    if (op == "delete") {
        store.removed.keys.insert(call.key);
        store.file.verbatim.erase(call.key);
        if (entries.erase(call.key) == 0) return false;
        send_change(send, call.path, call.key, nullptr);
        return true;
    }
    if (op == "clear" || op == "reset") {
        store.removed.cleared = true;
        store.file.verbatim.clear();
        return remove_all(call, entries, send);
    }
    if (op == "keys" || op == "values" || op == "entries") return listing(entries, op);
    if (op == "length") return entries.size();
    if (op == "load") {
        entries.update(files.load(call.path, store.file));
        return nullptr;
    }
    if (op == "save") {
        if (store.file.unreadable) read_again(call, store, files, send);
        files.save(call.path, entries, store.file);
        return nullptr;
    }
    throw StoreError(StoreErrorKind::Internal, "command " + op + " not found");
}

}  // namespace zelo
