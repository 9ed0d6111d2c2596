#pragma once
#include <filesystem>
#include <optional>

namespace zelo {

// The folder named by the value of an XDG base-directory variable (XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR, ...), or nullopt when the variable is unset (`value` null), empty or a
// relative path: the base-directory rules count a relative path as invalid and to be ignored,
// since it would name another folder for every folder the program is started in.
std::optional<std::filesystem::path> xdg_folder(const char* value);

}  // namespace zelo
