#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/json.h"

namespace zelo {

// The application's data folder, or nullopt when it cannot be determined. Asked afresh at every
// load and save.
using DataFolder = std::function<std::optional<std::filesystem::path>()>;

// Refuses (Internal StoreError) a store path that is absolute, has a ".." segment or does not
// end in a file name: a store's file must stay inside the data folder.
void check_store_path(const std::string& store_path);

// Reads and writes store files: the data folder with the store path joined on.
class StoreFiles {
public:
    explicit StoreFiles(DataFolder data_folder) : data_folder_(std::move(data_folder)) {}

    // The file's entries as a JSON object. Throws Io, Deserialize or Internal StoreErrors.
    Json load(const std::string& store_path) const;
    // Replaces the file with `entries`. Throws Io, Serialize or Internal StoreErrors.
    void save(const std::string& store_path, const Json& entries) const;

private:
    std::filesystem::path location(const std::string& store_path) const;

    DataFolder data_folder_;
};

}  // namespace zelo
