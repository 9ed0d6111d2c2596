/*
 * Compresses text into a zlib stream at level 5, for tests that need asset table contents.
 */
#include <zlib.h>

#include "tests/host/bridge/table_compression.h"

namespace zelo::testing {

std::vector<uint8_t> compress_for_table(std::string_view text) {
    // Starts as the worst-case length; compress2 replaces it with the real one.
    uLongf size = compressBound(text.size());
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 5);
    out.resize(size);
    return out;
}

}  // namespace zelo::testing
