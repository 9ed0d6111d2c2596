#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zelo {

// Both throw an Io StoreError worded like "No such file or directory (os error 2)".

std::string read_whole_file(const std::filesystem::path& file);

// Writes `text` as the new content of `file`, creating missing folders above it. The text goes
// to a temporary file in the same folder, is flushed to disk and then renamed over `file`, so a
// crash or a failed write leaves either the old content or the new one, never a mix.
void replace_file_atomically(const std::filesystem::path& file, std::string_view text);

}  // namespace zelo
