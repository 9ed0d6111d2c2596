#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zelo {

// All throw an Io StoreError worded by the system, like "No such file or directory (os error 2)".

std::string read_whole_file(const std::filesystem::path& file);

// Whether an Io StoreError's os error says that the file, or a folder above it, is missing.
bool is_missing_file_error(int os_error);

// Where writing `file` really goes: `file` itself, or the end of the chain of symbolic links
// that starts there (the target need not exist yet).
std::filesystem::path resolve_links(const std::filesystem::path& file);

// Writes `text` as the new content of `file`, creating missing folders above it. The text goes
// to a temporary file "<name>.tmp-<process id>" next to the file (next to the link's target when
// `file` is a symbolic link, which stays a link), is flushed to disk and then put in its place in
// one step, so a crash or a failed write leaves either the old content or the new one, never a
// mix.
void replace_file_atomically(const std::filesystem::path& file, std::string_view text);

// Deletes the temporary files of replace_file_atomically for `file` that a process left behind
// when it ended during a write: those of this process and of processes that no longer run.
// Best effort: what cannot be listed or deleted stays.
void remove_stale_temporary_files(const std::filesystem::path& file);

}  // namespace zelo
