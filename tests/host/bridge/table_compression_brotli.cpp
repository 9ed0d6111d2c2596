/*
 * Compresses text with Brotli's one-shot encoder at quality 5, for tests that need asset table
 * contents.
 */
#include <brotli/encode.h>

#include "tests/host/bridge/table_compression.h"

namespace zelo::testing {

std::vector<uint8_t> compress_for_table(std::string_view text) {
    std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    // Goes in as the buffer's capacity and comes out as the number of bytes written.
    size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

}  // namespace zelo::testing
