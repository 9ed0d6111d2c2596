#include "store/unreadable_tokens.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

namespace zelo {
namespace {

constexpr std::string_view kLargestDouble = "1.7976931348623157e308";
constexpr std::string_view kReplacementEscape = "\\ufffd";
constexpr std::string_view kNumberCharacters = "0123456789+-.eE";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }
bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code unit of the "\uXXXX" escape at `at`, or nullopt when there is none there.
std::optional<unsigned> escaped_unit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    const char* first = text.data() + at + 2;
    const auto [end, error] = std::from_chars(first, first + 4, unit, 16);
    if (error != std::errc{} || end != first + 4) return std::nullopt;
    return unit;
}

// The power of ten of the number's first significant digit, plus one: 1 for "1" and "9.5",
// 401 for "1e400", -399 for "1e-400"; LLONG_MIN for zero.
long long decimal_magnitude(std::string_view token) {
    const size_t e = token.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = token.substr(e + 1);
        const bool negative = digits.starts_with('-');
        // from_chars accepts a leading minus but no plus, so the sign is taken off here and
        // applied after the clamp.
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        // An exponent too long for a long long is far beyond any double either way.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{})
            exponent = LLONG_MAX / 4;
        // The clamp leaves room to add the digit count below without overflowing a long long.
        exponent = std::min(exponent, LLONG_MAX / 4);
        if (negative) exponent = -exponent;
    }
    long long integer_digits = 0;
    long long zeros_after_point = 0;
    bool after_point = false;
    bool significant = false;
    for (const char c : token.substr(0, e)) {
        if (c == '.') after_point = true;
        else if (c < '0' || c > '9') continue;
        else if (!significant && c == '0') zeros_after_point += after_point ? 1 : 0;
        else {
            significant = true;
            if (!after_point) ++integer_digits;
        }
    }
    if (!significant) return LLONG_MIN;
    // "123.4e2" has three integer digits, giving 3 + 2 = 5; "0.001e5" has two zeros after the
    // point, giving -2 + 5 = 3.
    return (integer_digits > 0 ? integer_digits : -zeros_after_point) + exponent;
}

// A number beyond the largest double. One too close to zero is not: the reader takes it as 0.
bool overflows_a_double(std::string_view token) {
    double ignored = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), ignored);
    // from_chars reports the same error for too large and too small, so the magnitude decides: 401
    // for "1e400" is an overflow, -399 for "1e-400" is not.
    return result.ec == std::errc::result_out_of_range && decimal_magnitude(token) > 0;
}

class Mender {
public:
    explicit Mender(std::string_view text) : text_(text) { out_.text.reserve(text.size()); }

    MendedText run() {
        for (size_t at = 0; at < text_.size();) at = step(at);
        return std::move(out_);
    }

private:
    size_t step(size_t at) {
        const char c = text_[at];
        if (is_space(c)) {
            out_.text.push_back(c);
            return at + 1;
        }
        // The colon itself is never taken as the start, because start_value runs only later in
        // that step.
        if (in_value_ && !value_start_) value_start_ = at;
        size_t next = at + 1;
        if (c == '"') {
            const size_t name_start = out_.text.size();
            next = copy_string(at);
            if (depth_ == 1 && !in_value_) name_text_ = out_.text.substr(name_start);
        } else if (starts_number(c)) {
            next = copy_number(at);
        } else {
            if (c == '{' || c == '[') ++depth_;
            // Must come before the depth drops, or the closing brace of the top-level object would
            // not end its last member.
            if ((c == '}' || c == ']' || c == ',') && depth_ == 1) end_member();
            if (c == '}' || c == ']') --depth_;
            if (c == ':' && depth_ == 1) start_value();
            out_.text.push_back(c);
        }
        // Set after end_member has used the previous value, so in `{"a": 1e400 , "b": 2}` the kept
        // text is "1e400", without the space and comma.
        last_token_end_ = next;
        return next;
    }

    size_t copy_string(size_t at) {
        out_.text.push_back('"');
        for (++at; at < text_.size();) {
            const char c = text_[at];
            if (c == '"') {
                out_.text.push_back(c);
                return at + 1;
            }
            if (c != '\\') {
                out_.text.push_back(c);
                ++at;
                continue;
            }
            const std::optional<unsigned> unit = escaped_unit(text_, at);
            const std::optional<unsigned> next_unit = unit ? escaped_unit(text_, at + 6) : std::nullopt;
            // Taking both characters keeps an escaped quote from ending the string; the minimum
            // covers a backslash that is the last character of the text.
            size_t length = std::min<size_t>(2, text_.size() - at);  // any other escape, left to the reader
            if (unit && is_high_surrogate(*unit) && next_unit && is_low_surrogate(*next_unit)) {
                length = 12;
            } else if (unit && (is_high_surrogate(*unit) || is_low_surrogate(*unit))) {
                out_.text.append(kReplacementEscape);
                mended();
                at += 6;
                continue;
            } else if (unit) {
                length = 6;
            }
            out_.text.append(text_.substr(at, length));
            at += length;
        }
        // An unterminated string runs to the end of the text and gets no closing quote, which
        // leaves the error for the reader.
        return at;
    }

    size_t copy_number(size_t at) {
        size_t end = text_.find_first_not_of(kNumberCharacters, at);
        if (end == std::string_view::npos) end = text_.size();
        const std::string_view token = text_.substr(at, end - at);
        if (overflows_a_double(token)) {
            if (token.starts_with('-')) out_.text.push_back('-');
            out_.text.append(kLargestDouble);
            mended();
        } else {
            out_.text.append(token);
        }
        return end;
    }

    void start_value() {
        in_value_ = true;
        value_start_.reset();
        value_mended_ = false;
    }

    void end_member() {
        if (!in_value_) return;
        MendedText::Member member{std::move(name_text_), std::nullopt};
        if (value_mended_ && value_start_)
            member.value_text = std::string(text_.substr(*value_start_, last_token_end_ - *value_start_));
        out_.members.push_back(std::move(member));
        in_value_ = false;
    }

    // A replacement at any depth marks the whole top-level value, while one inside a top-level
    // name marks nothing, as no value is open then.
    void mended() {
        if (in_value_) value_mended_ = true;
    }

    std::string_view text_;
    MendedText out_;
    int depth_ = 0;
    bool in_value_ = false;  // between a top-level member's colon and the comma or brace after it
    std::optional<size_t> value_start_;
    bool value_mended_ = false;
    std::string name_text_;
    size_t last_token_end_ = 0;
};

}  // namespace

MendedText mend_unreadable_tokens(std::string_view text) { return Mender(text).run(); }

}  // namespace zelo
