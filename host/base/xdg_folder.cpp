#include "host/base/xdg_folder.h"

namespace zelo {

std::optional<std::filesystem::path> xdg_folder(const char* value) {
    if (value == nullptr) return std::nullopt;
    std::filesystem::path folder(value);
    if (!folder.is_absolute()) return std::nullopt;  // the empty path included
    return folder;
}

}  // namespace zelo
