#pragma once
// The operating system's side of the store's files. Each platform has its form of these steps
// (file_steps_posix.cpp, file_steps_windows.cpp) and the build compiles one of them; what the
// steps are combined into (file_io.h) is the same everywhere.
//
// Paths are std::filesystem paths in the system's own encoding; texts that come from or go to
// JSON are UTF-8 (see utf8_path.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelo::file_steps {

// Every step throws an Io StoreError worded by the system and carrying its error code, for
// example "No such file or directory (os error 2)".

std::string read_whole_file(const std::filesystem::path& file);

// Whether the os error of an Io StoreError says that the file, or a folder above it, does not
// exist.
bool is_missing_file_error(int os_error);

// Creates `file` (or empties it), writes `text`, flushes it to the disk and closes it. Where
// the system has file permissions, the file gets those of `like` when `like` exists.
void write_flushed(const std::filesystem::path& file, std::string_view text, const std::filesystem::path& like);

// Puts `source` in the place of `target` in one step, so that a reader sees either the old
// `target` or the new one, and makes the change durable before returning.
void replace(const std::filesystem::path& source, const std::filesystem::path& target);

// Process ids, for naming temporary files after the process that writes them.
using ProcessId = std::int64_t;
ProcessId current_process_id();
// True only when it is certain that no process with this id runs any more.
bool process_has_ended(ProcessId id);

// The per-user folder that holds applications' settings (the roaming application-data folder
// on Windows, the XDG configuration folder elsewhere), or nullopt when it cannot be found.
std::optional<std::filesystem::path> user_settings_folder();

}  // namespace zelo::file_steps
