/*
 * Unpacks a whole Brotli stream held in memory, collecting the output in pieces of up to 64 KiB,
 * and returns it only if the decoder reports a complete stream.
 */
#include <brotli/decode.h>

#include <array>

#include "host/bridge/asset_compression.h"

namespace zelo {

std::optional<std::string> decompress_asset(std::span<const uint8_t> content) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    std::string out;
    size_t available_in = content.size();
    const uint8_t* next_in = content.data();
    std::array<uint8_t, 65536> buffer;
    BrotliDecoderResult result;
    do {
        size_t available_out = buffer.size();
        uint8_t* next_out = buffer.data();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // `available_out` is the room left over: 5536 left of 65536 means 60000 bytes to append.
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(state);
    // Content that is cut short ends the loop asking for more input, so it is refused like corrupt
    // data.
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
}

}  // namespace zelo
