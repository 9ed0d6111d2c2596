/*
 * Turns a URL into a decompressed file from the embedded asset table, with a content type and an
 * origin header. resolve_asset() cuts the URL down to a path, decodes it, normalises it into a
 * table key and tries that key before its fallbacks. The content type comes from a known signature
 * in the bytes, otherwise from a file extension. A failed lookup or decompression is returned as
 * text in the other half of the variant.
 */
#include "host/bridge/assets.h"

#include "host/bridge/asset_compression.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

namespace zelo {
namespace {

const EmbeddedAsset* find_asset(AssetTable table, std::string_view key) {
    auto it = std::find_if(table.begin(), table.end(), [&](const EmbeddedAsset& a) { return a.path == key; });
    return it == table.end() ? nullptr : &*it;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence that starts `bytes` (no overlong forms, no
// surrogates, nothing above U+10FFFF, no NUL); 0 when there is none.
size_t utf8_sequence_length(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    // NUL matches none of the ranges below either, and so ends in the branch that returns 0.
    if (lead != 0 && lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would give a
        // surrogate, as ED A0 80 would be U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; F4 90 would begin at U+110000, past
        // the last code point.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is compared first, so that at(1) is not read beyond the end of a cut-off
    // sequence.
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return length;
}

// `bytes` with each byte that does not begin a well-formed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes) {
    std::string valid;
    while (!bytes.empty()) {
        size_t length = utf8_sequence_length(bytes);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            // Only one byte is given up, and the next is judged afresh: E2 82 41 becomes two
            // U+FFFD and then "A".
            length = 1;
        } else {
            valid.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return valid;
}

// Percent-decodes `text`; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        int hi, lo;
        // A "%" without two hex digits after it is kept as it stands: "%41" becomes "A", but
        // "100%" and "%zz" do not change.
        if (text[i] == '%' && i + 2 < text.size() && (hi = hex_value(text[i + 1])) >= 0 &&
            (lo = hex_value(text[i + 2])) >= 0) {
            bytes.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    // Checked only after decoding everything, since one character may be spread over several
    // escapes, as in "%C3%A9".
    return valid_utf8(bytes);
}

// "/" followed by the path's non-empty segments; "\" separates segments as "/" does.
std::string lookup_key(std::string_view path) {
    // "a//b\c" gives "/a/b/c", and a path without segments gives "/". Segments such as ".." are
    // kept literally, as the key is only compared with table paths.
    std::string key;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            key += '/';
            key += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

std::string_view extension_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/v1.2/page" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

std::string_view sniff_content_type(std::string_view bytes) {
    struct Signature {
        std::string_view magic;
        std::string_view type;
    };
    // The icon signature begins with NUL, so its length must be given: as a plain literal it would
    // be empty and match any content.
    static constexpr std::array<Signature, 8> kSignatures{{
        {std::string_view("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {std::string_view("\0\0\1\0", 4), "image/vnd.microsoft.icon"},
        {"wOFF", "application/font-woff"},
        {"wOF2", "application/font-woff"},
        {"GIF87a", "image/gif"},
        {"GIF89a", "image/gif"},
        {"\xff\xd8\xff", "image/jpeg"},
        {"%PDF-", "application/pdf"},
    }};
    for (const auto& s : kSignatures)
        if (bytes.substr(0, s.magic.size()) == s.magic) return s.type;
    // RIFF is a container for several formats, so the name at offset 8 has to match as well.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return "image/webp";
    return {};
}

std::string_view content_type_for_path(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".ico", "image/vnd.microsoft.icon"},
        {".svg", "image/svg+xml"},
        {".woff", "application/font-woff"},
        {".woff2", "application/font-woff"},
        {".txt", "text/plain"},
    }};
    const auto ext = extension_of(path);
    // Page addresses usually carry no extension, so these count as HTML; an unknown extension
    // gives an empty result instead, which leaves the choice to the caller.
    if (ext.empty()) return "text/html";
    for (const auto& [e, type] : kTypes)
        if (e == ext) return type;
    return {};
}

std::variant<AssetResponse, std::string> resolve_asset(std::string_view url, AssetTable table, std::ostream& log) {
    // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the path.
    url = url.substr(0, url.find_first_of("?#"));
    if (url.substr(0, kAppOrigin.size()) == kAppOrigin) url.remove_prefix(kAppOrigin.size());
    if (!url.empty() && url.back() == '/') url.remove_suffix(1);

    std::string path = percent_decode(url);
    path = path.empty() ? "index.html" : path.substr(1);
    const std::string key = lookup_key(path);

    // "/about/?x=1" has become the key "/about" here; the lookups then try "/about",
    // "/about.html", "/about/index.html" and finally "/index.html".
    const EmbeddedAsset* asset = find_asset(table, key);
    if (!asset) {
        log << "Asset `" << path << "` not found; fallback to " << path << ".html" << std::endl;
        asset = find_asset(table, key + ".html");
    }
    // Appending to the key "/" would give "//index.html", a form lookup_key() does not produce.
    if (!asset) asset = find_asset(table, key == "/" ? "/index.html" : key + "/index.html");
    if (!asset) asset = find_asset(table, "/index.html");
    if (!asset) return "asset not found: " + path;

    auto body = decompress_asset(asset->content);
    if (!body) return "failed to decompress asset " + std::string(asset->path);

    std::string_view type = sniff_content_type(*body);
    if (type.empty() || type == "text/plain") type = content_type_for_path(path);
    // Helps when a fallback was served: for "/notes.v2" answered with "/index.html", ".v2" is
    // unknown and the asset's own path gives "text/html".
    if (type.empty()) type = content_type_for_path(asset->path);
    if (type.empty()) type = "application/octet-stream";

    AssetResponse response{std::move(*body), std::string(type), {}};
    response.headers["Access-Control-Allow-Origin"] = std::string(kAppOrigin);
    return response;
}

}  // namespace zelo
