#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelo {

// Two tokens that the JSON reader refuses outright, failing the whole file over one value:
// a number too large for a double ("1e400") and an escaped UTF-16 surrogate without its other
// half ("\ud800"). Both turn up in hand-edited files; each is taken as a wrong value of its own
// key only. The mended text reads a number too large as the largest double of its sign (so it
// counts as out of range wherever a range applies) and a lone surrogate as U+FFFD.
//
// The text is not checked otherwise: whatever else is wrong in it is left for the reader.
struct MendedText {
    std::string text;
    // The top-level members in the order they stand in the text. Of each value that was mended
    // the original text is kept, so that the file can be written back as it was while that
    // value is unchanged.
    struct Member {
        std::string name_text;                  // the quoted name, as it stands in `text`
        std::optional<std::string> value_text;  // the value exactly as in the original text
    };
    std::vector<Member> members;
};

MendedText mend_unreadable_tokens(std::string_view text);

}  // namespace zelo
