#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zelo {

// The key that marks an autostart entry as written by this program, which may then rewrite or
// delete it. An entry without it is the person's own and keeps its content.
inline constexpr std::string_view kManagedKey = "X-Zelo-Vay-Managed";

// The desktop entry that makes a session start `program` at login (freedesktop autostart):
// only the keys such an entry needs, and the marker. Throws std::invalid_argument for a path
// that a desktop entry cannot hold (not UTF-8).
std::string autostart_entry_text(std::string_view name, const std::filesystem::path& program);

// Whether the entry `text` is one this program wrote: it carries the marker, or it is exactly
// what earlier versions wrote for `program`, before there was a marker.
bool written_by_program(std::string_view text, std::string_view name, const std::filesystem::path& program);

// Whether a session starts the entry `text` at login: it is a desktop entry that is neither
// hidden (Hidden=true) nor turned off for GNOME (X-GNOME-Autostart-enabled=false).
bool starts_at_login(std::string_view text);

// `text` with only the keys that turn it on or off changed, every other line as it was: turning
// on sets Hidden=false and X-GNOME-Autostart-enabled=true where they are present; turning off
// sets X-GNOME-Autostart-enabled=false where it is present, otherwise Hidden=true. Throws
// std::invalid_argument when `text` has no [Desktop Entry] group.
std::string with_start_at_login(std::string_view text, bool enable);

// Whether `text` is the nameless entry that a Background portal writes for a program outside a
// sandbox (empty Name and X-Flatpak), here one that starts `program`.
bool is_nameless_portal_entry(std::string_view text, const std::filesystem::path& program);

// The Exec value that runs `program` with no arguments: quoted where the path holds characters
// the desktop entry format reserves, with "%" doubled and the format's string escapes applied.
std::string exec_value(const std::string& program);

// The path of the program that runs now, from the kernel's link to it. After an upgrade has
// replaced the file, the kernel marks the old one " (deleted)": the new program is at the same
// path. Throws std::runtime_error when the link cannot be read.
std::filesystem::path running_program();
std::filesystem::path program_from_link(std::string link_text);

}  // namespace zelo
