#include <gtest/gtest.h>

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
    EXPECT_TRUE(entries["i"].is_number_integer() && !entries["i"].is_number_unsigned());
    EXPECT_EQ(store_text(entries),
              R"({"big":1e20,"d":0.1,"i":-9223372036854775808,"neg":-3,"two":2.0,"u":18446744073709551615})");
    EXPECT_EQ(parse_store_text(store_text(entries)), entries);
}

// Doubles take the shortest text that reads back as the same double: no "+" and no leading
// zeros in an exponent. Texts that merely look like numbers are left alone.
TEST(StoreText, WritesDoublesInTheShortestFormThatReadsBack) {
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
        EXPECT_EQ(store_text(entries), R"({"n":)" + text + "}");
        const Json read_back = parse_store_text(store_text(entries));
        EXPECT_TRUE(read_back["n"].is_number_float());
        EXPECT_EQ(read_back["n"].get<double>(), number);
    }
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
    EXPECT_EQ(parse_store_text(R"({"a":1,"a":[true]})"), Json::parse(R"({"a":[true]})"));
    EXPECT_EQ(parse_store_text(R"({"n":null,"o":{"x":{}}})"), Json::parse(R"({"n":null,"o":{"x":{}}})"));
}

TEST(ParseStoreText, RefusesEverythingElseNamingLineAndColumn) {
    struct Case {
        std::string text;
        std::string expected;  // the whole error text
    };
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
        {"{\"a\":1e400}", "Failed to deserialize store. number overflow parsing '1e400' at line 1 column 6"},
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

TEST(ParseStoreText, RefusesNestingDeeperThanTheLimit) {
    const auto nested = [](int levels) {
        return "{\"k\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_NO_THROW(parse_store_text(nested(kMaxFileNesting)));
    try {
        parse_store_text(nested(kMaxFileNesting + 1));
        ADD_FAILURE() << "accepted too deep a file";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to deserialize store. recursion limit exceeded at line 1 column " +
                                                 std::to_string(5 + kMaxFileNesting));
    }
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(parse_store_text("{\"k\":\"" + std::string(500, '[') + "\\\"\"}"));
}

}  // namespace
}  // namespace zelo
