#include "store/store_files.h"

#include "store/file_io.h"
#include "store/store_error.h"
#include "store/store_json.h"

namespace zelo {

void check_store_path(const std::string& store_path) {
    const std::filesystem::path path(store_path);
    bool inside = !store_path.empty() && store_path.find('\0') == std::string::npos && path.is_relative() &&
                  !path.filename().empty() && path.filename() != ".";
    for (const auto& segment : path) {
        if (segment == "..") inside = false;
    }
    if (!inside) {
        std::string shown = store_path;  // a NUL would cut the error text short
        for (auto nul = shown.find('\0'); nul != std::string::npos; nul = shown.find('\0', nul))
            shown.replace(nul, 1, "\\0");
        throw StoreError(StoreErrorKind::Internal,
                         "invalid store path `" + shown +
                             "`: must be a relative file path inside the application's data folder");
    }
}

std::filesystem::path StoreFiles::location(const std::string& store_path) const {
    check_store_path(store_path);
    const std::optional<std::filesystem::path> folder = data_folder_();
    if (!folder || folder->empty()) throw StoreError(StoreErrorKind::Internal, "failed to resolve app dir");
    return *folder / store_path;
}

Json StoreFiles::load(const std::string& store_path) const {
    return parse_store_text(read_whole_file(location(store_path)));
}

void StoreFiles::save(const std::string& store_path, const Json& entries) const {
    const std::filesystem::path file = location(store_path);
    replace_file_atomically(file, store_text(entries));
}

}  // namespace zelo
