#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelo {

// An asset table file's bytes, decompressed; nothing when they are damaged. The build compresses
// them (tools/embed_assets) with Brotli on Linux and with zlib's deflate for Windows, since Debian
// ships the Brotli decoder for Linux only; each system's form decodes its own.
std::optional<std::string> decompress_asset(std::span<const uint8_t> content);

}  // namespace zelo
