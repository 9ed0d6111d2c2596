#pragma once
#include <map>
#include <string>
#include <string_view>

#include "host/base/json.h"

namespace zelo {

// How deeply a store file may nest arrays and objects, its own top-level object included.
// Deeper text is refused rather than risking the stack on the recursive copy and write.
inline constexpr int kMaxFileNesting = 128;

// A top-level member whose value the file holds in a form the store cannot write back (a
// number too large for a double, a lone surrogate escape; see unreadable_tokens.h): what the
// entry was read as, and the value's text in the file. While the entry still holds `read_as`,
// the file keeps `text`.
struct VerbatimValue {
    Json read_as;
    std::string text;
};
using VerbatimValues = std::map<std::string, VerbatimValue>;  // by key

struct StoreFileContent {
    Json entries;
    VerbatimValues verbatim;
};

// Reads a store file's text: one JSON object, optionally surrounded by white space; a member
// that occurs twice keeps its last value. A number too large for a double reads as the largest
// double of its sign, a lone surrogate escape as U+FFFD. Throws a Deserialize StoreError naming
// the line and column of the fault.
StoreFileContent read_store_file_text(std::string_view text);
inline Json parse_store_text(std::string_view text) { return read_store_file_text(text).entries; }

// The file's text for a store's entries: compact JSON, plain UTF-8; an entry that still holds
// what its `verbatim` value was read as is written as that value's text. Throws a Serialize
// StoreError when the entries cannot be written.
std::string store_text(const Json& entries, const VerbatimValues& verbatim = {});

// True when `value` nests no deeper than `max_levels` arrays and objects (a scalar nests 0).
bool nests_at_most(const Json& value, int max_levels);

}  // namespace zelo
