#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zelo {

// One file of the web build, compressed (see asset_compression.h).
struct EmbeddedAsset {
    std::string_view path;  // absolute request path, "/" separated
    std::span<const uint8_t> content;
};

using AssetTable = std::span<const EmbeddedAsset>;

// The table generated from the web build output.
AssetTable embedded_assets();

inline constexpr std::string_view kAppOrigin = "zelo://localhost";

struct AssetResponse {
    std::string body;
    std::string content_type;
    std::map<std::string, std::string> headers;
};

// Answers a request URL of the application origin from the table. Writes one line to `log`
// when a path is answered by its ".html" form. Returns the failure text when nothing matches or
// the content cannot be decompressed.
std::variant<AssetResponse, std::string> resolve_asset(std::string_view url, AssetTable table, std::ostream& log);

// Content type from the leading bytes; empty when nothing is recognised.
std::string_view sniff_content_type(std::string_view bytes);
// Content type from the path's extension; "text/html" for extensionless page paths.
std::string_view content_type_for_path(std::string_view path);

}  // namespace zelo
