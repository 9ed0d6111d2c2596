#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "host/base/json.h"
#include "store/store_error.h"
#include "store/store_json.h"

namespace zelo {

// The application's data folder, or nullopt when it cannot be determined. Asked afresh at every
// load and save.
using DataFolder = std::function<std::optional<std::filesystem::path>()>;

// Refuses (Internal StoreError) a store path that is absolute, has a ".." segment or does not
// end in a file name: a store's file must stay inside the data folder.
void check_store_path(const std::string& store_path);

// What a store found in its file the last time it read it. A store that could not read an
// existing file must never write over it; one that found the file damaged keeps a copy of it
// before its first save replaces it.
struct FileState {
    std::optional<StoreError> unreadable;     // the read failed, and not because the file is missing
    std::optional<std::string> damaged_text;  // read, but not one JSON object
    // Values the file holds in a form the store cannot write back, kept across failed reads;
    // an operation that changes such a key drops its entry.
    VerbatimValues verbatim;
    // The file's text as the store last read or wrote it. While the file still holds it, nobody
    // else has changed it since, and the store's own saves are told apart from other programs'
    // writes by it.
    std::optional<std::string> known_text;
};

// Reads and writes store files: the data folder with the store path joined on.
class StoreFiles {
public:
    // `diagnostics` gets the line that tells where a damaged file's content was kept.
    StoreFiles(DataFolder data_folder, std::ostream& diagnostics)
        : data_folder_(std::move(data_folder)), diagnostics_(diagnostics) {}

    // The file's entries as a JSON object; records in `state` what the read found. Throws Io,
    // Deserialize or Internal StoreErrors.
    Json load(const std::string& store_path, FileState& state) const;

    // The file's content when someone else has written it since the store last read or wrote it;
    // nullopt when it still holds that text, is missing, or cannot be read or parsed (`state`
    // records the last two as `load` does). Throws Internal StoreErrors.
    std::optional<StoreFileContent> read_if_changed(const std::string& store_path, FileState& state) const;

    // The file that holds the content of the store's file: the end of its chain of links, which
    // is where others' changes happen. Throws Io or Internal StoreErrors.
    std::filesystem::path content_file(const std::string& store_path) const;

    // Replaces the file with `entries`. Refuses with the read's error when `state` says the file
    // could not be read; first copies damaged content to "<file>.damaged". Throws Io, Serialize
    // or Internal StoreErrors.
    void save(const std::string& store_path, const Json& entries, FileState& state) const;

    // Deletes temporary files that an ended process left beside the store's file (and its
    // damaged copy).
    void remove_stale_temporaries(const std::string& store_path) const;

private:
    std::filesystem::path location(const std::string& store_path) const;

    DataFolder data_folder_;
    std::ostream& diagnostics_;
};

}  // namespace zelo
