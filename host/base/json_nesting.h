#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelo {

// The offset of the first bracket in a JSON text that opens more than `limit` levels of arrays
// and objects, if any; brackets inside strings do not count. Read without recursion, so a text
// of any depth is safe to measure before it is parsed.
std::optional<size_t> first_bracket_deeper_than(std::string_view text, int limit);

}  // namespace zelo
