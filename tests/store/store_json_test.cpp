/*
 * Checks the text form of a store file in both directions: what store_text writes for given
 * entries, and what parse_store_text reads from a file or refuses with a StoreError.
 * read_store_file_text also returns the original text of values the JSON reader cannot take, and
 * store_text uses that second part to write them back unchanged. The tests work on strings alone
 * and share no state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "store/store_error.h"
#include "store/store_json.h"

namespace zelo {
namespace {

TEST(StoreText, WritesCompactTextWithTheExactEscapes) {
    const Json entries = Json::parse(R"({"s":"\u0001\u00e9/\u007f\"\\\b\t\n\f\r\u001f"})");
    EXPECT_EQ(store_text(entries), "{\"s\":\"\\u0001\xC3\xA9/\x7F\\\"\\\\\\b\\t\\n\\f\\r\\u001f\"}");
}

TEST(StoreText, WritesNumbersAsTheyWereRead) {
    const Json entries = Json::parse(
        R"({"u":18446744073709551615,"i":-9223372036854775808,"d":0.1,"big":1e20,"two":2.0,"neg":-3})");
    EXPECT_TRUE(entries["u"].is_number_unsigned());
    // is_number_integer() is also true for unsigned numbers, so the second check is what shows
    // that -2^63 was read as signed.
    EXPECT_TRUE(entries["i"].is_number_integer() && !entries["i"].is_number_unsigned());
    EXPECT_EQ(store_text(entries),
              R"({"big":1e20,"d":0.1,"i":-9223372036854775808,"neg":-3,"two":2.0,"u":18446744073709551615})");
    EXPECT_EQ(parse_store_text(store_text(entries)), entries);
}

// Doubles take the shortest text that reads back as the same double: no "+" and no leading
// zeros in an exponent. Texts that merely look like numbers are left alone.
TEST(StoreText, WritesDoublesInTheShortestFormThatReadsBack) {
    // The list holds the smallest and largest positive doubles, and both sides of the switch to an
    // exponent: 0.0001 stays plain, 1e-5 does not.
    const std::vector<std::pair<double, std::string>> cases = {
        {1e20, "1e20"},
        {1e-7, "1e-7"},
        {-1.5e-300, "-1.5e-300"},
        {1e100, "1e100"},
        {5e-324, "5e-324"},
        {1e-5, "1e-5"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {0.1, "0.1"},
        {2.0, "2.0"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {-0.0, "-0.0"},
        {1e15, "1e15"},
        {2.5e-10, "2.5e-10"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(text);
        const Json entries = {{"n", number}};
        // Only this text comparison guards the sign of -0.0, because the number comparison below
        // takes -0.0 and 0.0 as equal.
        EXPECT_EQ(store_text(entries), R"({"n":)" + text + "}");
        const Json read_back = parse_store_text(store_text(entries));
        EXPECT_TRUE(read_back["n"].is_number_float());
        EXPECT_EQ(read_back["n"].get<double>(), number);
    }
    // The last string has e+1 after an escaped quote: taking that quote for the end of the string
    // would make e+1 look like part of a number.
    const Json look_alikes = {{"1e+20", "2e-07"}, {"t", Json::array({true, false, "9e+01\\\"e+1"})}};
    EXPECT_EQ(store_text(look_alikes), R"({"1e+20":"2e-07","t":[true,false,"9e+01\\\"e+1"]})");
}

TEST(StoreText, SortsObjectMembersByName) {
    const Json entries = {{"timer-opts", Json::array({Json::parse(R"({"time":15,"isDefault":true})")})}};
    EXPECT_EQ(store_text(entries), R"({"timer-opts":[{"isDefault":true,"time":15}]})");
    EXPECT_EQ(store_text(Json::object()), "{}");
}

TEST(ParseStoreText, AcceptsOneObjectWithSurroundingWhiteSpace) {
    EXPECT_EQ(parse_store_text(" \t\r\n{\"a\":1}\n\n  \r\t"), Json({{"a", 1}}));
    // A repeated name replaces the earlier value whole: 1 gives way to [true].
    EXPECT_EQ(parse_store_text(R"({"a":1,"a":[true]})"), Json::parse(R"({"a":[true]})"));
    EXPECT_EQ(parse_store_text(R"({"n":null,"o":{"x":{}}})"), Json::parse(R"({"n":null,"o":{"x":{}}})"));
}

TEST(ParseStoreText, RefusesEverythingElseNamingLineAndColumn) {
    struct Case {
        std::string text;
        std::string expected;  // the whole error text
    };
    // A syntax error gives the position of the last character read, a wrong type that of the
    // value's start. In the second line of the sixth text "b": takes columns 1 to 4 and tru 5 to
    // 7, so the } that breaks the literal is column 8. Empty text has column 0.
    const std::vector<Case> cases = {
        {"",
         "Failed to deserialize store. syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal at line 1 column 0"},
        {"[]", "Failed to deserialize store. invalid type: array, expected a JSON object at line 1 column 1"},
        {"\n 42", "Failed to deserialize store. invalid type: number, expected a JSON object at line 2 column 2"},
        {R"("text")", "Failed to deserialize store. invalid type: string, expected a JSON object at line 1 column 1"},
        {"{} x",
         "Failed to deserialize store. syntax error while parsing value - invalid literal; last read: "
         "'{} x'; expected end of input at line 1 column 4"},
        {"{\"a\":1,\n\"b\":tru}",
         "Failed to deserialize store. syntax error while parsing value - invalid "
         "literal; last read: '\"b\":tru}' at line 2 column 8"},
        {"\xEF\xBB\xBF{}", "Failed to deserialize store. expected value, found a byte-order mark at line 1 column 1"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            parse_store_text(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const StoreError& error) {
            EXPECT_EQ(error.kind(), StoreErrorKind::Deserialize);
            EXPECT_EQ(std::string(error.what()), expected) << "for: " << text;
        }
    }
}

// Two tokens the JSON reader refuses outright each count as a wrong value of their own key: a
// number too large for a double reads as the largest double of its sign, a lone surrogate
// escape as U+FFFD. The rest of the file is read as it is.
TEST(ParseStoreText, ReadsOverflowingNumbersAndLoneSurrogatesAsWrongValuesOfTheirKey) {
    const double largest = std::numeric_limits<double>::max();
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string text;
        Json entries;
    };
    const std::vector<Case> cases = {
        {R"({"time":1e400,"message":"kept"})", {{"time", largest}, {"message", "kept"}}},
        {R"({"t":-1.5E+400})", {{"t", -largest}}},
        {"{\"t\":1" + std::string(400, '0') + "}", {{"t", largest}}},
        {R"({"t":0.00001e400})", {{"t", largest}}},
        {R"({"t":1e-400,"u":1.7976931348623157e308})", {{"t", 0.0}, {"u", largest}}},
        {R"({"timer-opts":[{"isDefault":true,"time":1e400},{"time":5}]})",
         {{"timer-opts", Json::parse(R"([{"isDefault":true,"time":1.7976931348623157e308},{"time":5}])")}}},
        {R"({"message":"\ud800","b":1})", {{"message", "\xEF\xBF\xBD"}, {"b", 1}}},
        {R"({"m":"a\udc00b\ud800\u0041"})", {{"m", "a" + replacement + "b" + replacement + "A"}}},
        {R"({"m":"\ud83d\ude00 \\ud800 \"\ud800"})", {{"m", "\xF0\x9F\x98\x80 \\ud800 \"\xEF\xBF\xBD"}}},
        {R"({"\ud800":1})", {{"\xEF\xBF\xBD", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_store_text(c.text), c.entries);
    }
    // Still damaged: what else is wrong is refused as before.
    EXPECT_THROW(parse_store_text(R"({"t":1e400,})"), StoreError);
    EXPECT_THROW(parse_store_text(R"({"m":"\ud80"})"), StoreError);
}

// Such a value stays in the file as written until its entry changes; the rest is written as
// the store writes any file.
TEST(StoreText, WritesBackValuesItCouldReadOnlyAsWrongOnesUntilTheyChange) {
    struct Case {
        std::string name;
        std::string file;
        std::function<void(Json&)> change;
        std::string written;
    };
    const auto nothing = [](Json&) {};
    const std::vector<Case> cases = {
        {"unchanged", "{ \"time\" : [1e400 ,2],\n \"message\":\"\\ud800\", \"b\": 1.50 }", nothing,
         R"({"b":1.5,"message":"\ud800","time":[1e400 ,2]})"},
        {"another key changed", R"({"time":-1e400,"message":"\udc00"})", [](Json& e) { e["c"] = 1e20; },
         R"({"c":1e20,"message":"\udc00","time":-1e400})"},
        {"the key changed", R"({"time":1e400,"message":"\ud800"})", [](Json& e) { e["time"] = 5; },
         R"({"message":"\ud800","time":5})"},
        {"a later duplicate wins", R"({"time":1e400,"time":2})", nothing, R"({"time":2})"},
        {"a duplicate after it", R"({"time":2,"time":1e400})", nothing, R"({"time":1e400})"},
        {"a surrogate in a name", R"({"\ud800":1e400})", nothing, "{\"\xEF\xBF\xBD\":1e400}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFileContent content = read_store_file_text(c.file);
        // The change touches the entries and not the kept texts, so store_text must leave out the
        // text of an entry that no longer holds what was read.
        c.change(content.entries);
        EXPECT_EQ(store_text(content.entries, content.verbatim), c.written);
    }
}

TEST(ParseStoreText, RefusesNestingDeeperThanTheLimit) {
    // The object is one level itself, hence levels - 1 arrays inside it.
    const auto nested = [](int levels) {
        return "{\"k\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_NO_THROW(parse_store_text(nested(kMaxFileNesting)));
    try {
        parse_store_text(nested(kMaxFileNesting + 1));
        ADD_FAILURE() << "accepted too deep a file";
    } catch (const StoreError& error) {
        // The text before the brackets takes 5 columns, and the bracket that goes too deep is
        // number kMaxFileNesting. With a limit of 3 it would be the third bracket, at column 8.
        EXPECT_EQ(std::string(error.what()), "Failed to deserialize store. recursion limit exceeded at line 1 column " +
                                                 std::to_string(5 + kMaxFileNesting));
    }
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(parse_store_text("{\"k\":\"" + std::string(500, '[') + "\\\"\"}"));
}

}  // namespace
}  // namespace zelo
