#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace zelo {

// Objects keep their members in ascending byte order of their names (std::map); non-negative
// integers are held as unsigned 64-bit, negative ones as signed 64-bit, the rest as double.
using Json = nlohmann::json;
// For texts whose member order is fixed by their shape, such as event messages.
using OrderedJson = nlohmann::ordered_json;

// Compact text; characters outside ASCII stay plain UTF-8, invalid UTF-8 becomes U+FFFD.
inline std::string to_compact_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zelo
