#include "store/store_json.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "host/base/json_nesting.h"
#include "store/store_error.h"
#include "store/unreadable_tokens.h"

namespace zelo {
namespace {

// "line L column C" of the byte at `offset` (0-based); lines and columns count from 1.
// An offset at the very start of an empty text is column 0, as nothing has been read.
std::string line_and_column(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    const size_t column = offset < text.size() ? offset - line_start + 1 : offset - line_start;
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

[[noreturn]] void refuse(std::string_view text, size_t offset, const std::string& description) {
    throw StoreError(StoreErrorKind::Deserialize, description + " at " + line_and_column(text, offset));
}

// The library's message without its "[json.exception...] parse error at line 1, column 2: " head.
std::string reader_description(const std::string& what) {
    std::string description = what;
    if (auto bracket = description.find("] ");
        description.starts_with("[json.exception.") && bracket != std::string::npos)
        description.erase(0, bracket + 2);
    if (description.starts_with("parse error")) {
        if (auto colon = description.find(": "); colon != std::string::npos) description.erase(0, colon + 2);
    }
    return description;
}

size_t first_non_space(std::string_view text) {
    const size_t at = text.find_first_not_of(" \t\n\r");
    return at == std::string_view::npos ? text.size() : at;
}

// The JSON writer gives a double's exponent a sign and at least two digits ("1e+20", "1e-07");
// the shortest text that reads back is "1e20", "1e-7". Only number tokens are touched: outside
// strings an "e" after a digit can only be an exponent.
std::string shortest_exponents(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out.push_back(c);
        if (in_string) {
            if (c == '\\') out.push_back(text[++i]);
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == 'e' && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
            if (text[i + 1] == '+') ++i;
            else if (text[i + 1] == '-') out.push_back(text[++i]);
            while (text[i + 1] == '0' && std::isdigit(static_cast<unsigned char>(text[i + 2]))) ++i;
        }
    }
    return out;
}

Json parse_mended_text(std::string_view text) {
    Json parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::parse_error& fault) {
        // `byte` counts the bytes read, the offending one included.
        refuse(text, fault.byte == 0 ? 0 : fault.byte - 1, reader_description(fault.what()));
    } catch (const Json::exception& fault) {
        // A number the library cannot take; it does not say where, so point at it.
        const std::string description = reader_description(fault.what());
        size_t at = text.size();
        if (auto open = description.find('\''), close = description.rfind('\'');
            open != std::string::npos && close > open) {
            at = std::min(at, text.find(description.substr(open + 1, close - open - 1)));
        }
        refuse(text, at, description);
    }
    if (!parsed.is_object()) {
        refuse(text, first_non_space(text),
               std::string("invalid type: ") + parsed.type_name() + ", expected a JSON object");
    }
    return parsed;
}

std::string value_text(const Json& value) {
    try {
        return shortest_exponents(value.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception& fault) {
        throw StoreError(StoreErrorKind::Serialize, reader_description(fault.what()));
    }
}

}  // namespace

StoreFileContent read_store_file_text(std::string_view text) {
    // The library would skip a byte-order mark; a store file has none, so it is a fault.
    if (text.starts_with("\xEF\xBB\xBF")) refuse(text, 0, "expected value, found a byte-order mark");
    if (auto at = first_bracket_deeper_than(text, kMaxFileNesting)) refuse(text, *at, "recursion limit exceeded");

    MendedText mended = mend_unreadable_tokens(text);
    StoreFileContent content{parse_mended_text(mended.text), {}};
    // A name that occurs twice keeps its last value, and so its last text.
    for (const auto& member : mended.members) {
        const auto key = Json::parse(member.name_text).get<std::string>();
        if (member.value_text) content.verbatim[key] = {content.entries.at(key), *member.value_text};
        else content.verbatim.erase(key);
    }
    return content;
}

std::string store_text(const Json& entries, const VerbatimValues& verbatim) {
    if (verbatim.empty()) return value_text(entries);
    std::string text = "{";
    for (const auto& [key, value] : entries.items()) {
        if (text.size() > 1) text += ',';
        text += value_text(Json(key)) + ':';
        const auto kept = verbatim.find(key);
        text += kept != verbatim.end() && kept->second.read_as == value ? kept->second.text : value_text(value);
    }
    return text + "}";
}

bool nests_at_most(const Json& value, int max_levels) {
    if (!value.is_structured()) return true;
    if (max_levels == 0) return false;
    return std::all_of(value.begin(), value.end(),
                       [&](const Json& member) { return nests_at_most(member, max_levels - 1); });
}

}  // namespace zelo
