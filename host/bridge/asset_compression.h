#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelo {

// An asset table file's bytes, decompressed; nothing when they are damaged. The build compresses
// them (tools/embed_assets) in the back end's format, ZELO_ASSET_COMPRESSION: Brotli for GTK and
// zlib's deflate for Win32, since Debian ships the Brotli decoder for Linux only. Each format's
// form (asset_compression_<format>.cpp) decodes its own.
std::optional<std::string> decompress_asset(std::span<const uint8_t> content);

}  // namespace zelo
