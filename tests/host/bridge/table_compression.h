#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelo::testing {

// `text` compressed as the build compresses the asset table (asset_compression.h); each format's
// form is table_compression_<format>.cpp.
std::vector<uint8_t> compress_for_table(std::string_view text);

}  // namespace zelo::testing
