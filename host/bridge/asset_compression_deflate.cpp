#include <zlib.h>

#include <array>

#include "host/bridge/asset_compression.h"

namespace zelo {

std::optional<std::string> decompress_asset(std::span<const uint8_t> content) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(content.data());  // zlib never writes through it
    stream.avail_in = static_cast<uInt>(content.size());
    std::string out;
    std::array<Bytef, 65536> buffer;
    int result;
    do {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (result == Z_OK);
    inflateEnd(&stream);
    // Trailing bytes after the stream's end mean the table is not what the build wrote.
    if (result != Z_STREAM_END || stream.avail_in != 0) return std::nullopt;
    return out;
}

}  // namespace zelo
