#pragma once
// Store paths and the texts that name files are UTF-8, while a path is held in the system's own
// encoding (UTF-8 bytes on Linux, UTF-16 on Windows): these convert between the two. On Linux
// both copy the bytes unchanged.
#include <filesystem>
#include <string>
#include <string_view>

namespace zelo {

inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zelo
