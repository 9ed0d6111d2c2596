#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zelo {

// The desktop entry that makes a session start `program` at login (freedesktop autostart):
// only the keys such an entry needs. Throws std::invalid_argument for a path that a desktop
// entry cannot hold (not UTF-8).
std::string autostart_entry_text(std::string_view name, const std::filesystem::path& program);

// The Exec value that runs `program` with no arguments: quoted where the path holds characters
// the desktop entry format reserves, with "%" doubled and the format's string escapes applied.
std::string exec_value(const std::string& program);

// The path of the program that runs now, from the kernel's link to it. After an upgrade has
// replaced the file, the kernel marks the old one " (deleted)": the new program is at the same
// path. Throws std::runtime_error when the link cannot be read.
std::filesystem::path running_program();
std::filesystem::path program_from_link(std::string link_text);

}  // namespace zelo
