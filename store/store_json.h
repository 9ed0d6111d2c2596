#pragma once
#include <string>
#include <string_view>

#include "host/base/json.h"

namespace zelo {

// How deeply a store file may nest arrays and objects, its own top-level object included.
// Deeper text is refused rather than risking the stack on the recursive copy and write.
inline constexpr int kMaxFileNesting = 128;

// Reads a store file's text: one JSON object, optionally surrounded by white space; a member
// that occurs twice keeps its last value. Throws a Deserialize StoreError naming the line and
// column of the fault.
Json parse_store_text(std::string_view text);

// The file's text for a store's entries: compact JSON, plain UTF-8. Throws a Serialize
// StoreError when the entries cannot be written.
std::string store_text(const Json& entries);

// True when `value` nests no deeper than `max_levels` arrays and objects (a scalar nests 0).
bool nests_at_most(const Json& value, int max_levels);

}  // namespace zelo
