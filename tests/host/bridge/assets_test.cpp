/*
 * Checks how a request address becomes a response or an error text, using a small asset table
 * built in memory. The page, script, font and image texts are compressed when a Table is made,
 * resolve_asset looks an address up in it, and the body must come back equal to the text that went
 * in. The result is a variant: an AssetResponse on success, a string on failure, with the fallback
 * line written to a stream passed in. The last test covers the two functions that choose a content
 * type, from leading bytes and from a path.
 */
#include "host/bridge/assets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/host/bridge/table_compression.h"

namespace zelo {
namespace {

std::vector<uint8_t> compressed(std::string_view text) { return testing::compress_for_table(text); }

const std::string kPage = "<!doctype html><p>bootstrap</p>";
// The same bytes as kPage, so in the cases below it is the log line, which names the fallback
// page, that tells the two apart.
const std::string kSettings = kPage;
// The zero bytes come from a counted string because a plain literal would end at the first of
// them.
const std::string kFont = std::string("wOF2") + std::string(20, '\0');
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
const std::string kScript = "export const a = 1;";

struct Table {
    std::vector<std::vector<uint8_t>> blobs{compressed(kPage), compressed(kSettings), compressed(kFont),
                                            compressed(kPng),  compressed(kScript),   {1, 2, 3}};
    std::vector<EmbeddedAsset> entries{
        {"/index.html", blobs[0]},
        {"/settings.html", blobs[1]},
        {"/_app/immutable/assets/bootstrap-icons.abc.woff2", blobs[2]},
        {"/app-icon.png", blobs[3]},
        {"/_app/immutable/entry/start.js", blobs[4]},
        {"/broken.js", blobs[5]},
    };
    AssetTable table() const { return entries; }
};

struct Case {
    std::string url;
    std::string body;
    std::string type;
    std::string log;  // the one standard-error line, or empty
};

TEST(ResolveAsset, MapsRequestPathsToTableEntries) {
    const Table t;
    // The first replace takes the first percent sign and the second the one left, so "settings"
    // gives "Asset `settings` not found; fallback to settings.html". A path with a percent sign of
    // its own would break this, so the cases pass decoded paths that have none.
    const std::string fallback_line = "Asset `%` not found; fallback to %.html\n";
    auto line = [&](const std::string& path) {
        std::string l = fallback_line;
        l.replace(l.find('%'), 1, path);
        l.replace(l.find('%'), 1, path);
        return l;
    };
    // The logged path is the decoded one without its leading slash. For example, %2D becomes "-"
    // before the lookup, so app%2Dicon.png finds /app-icon.png and logs nothing, while
    // "nothing/here" matches no entry and gets the index page with a log line.
    const Case cases[] = {
        {"zelo://localhost/", kPage, "text/html", ""},
        {"zelo://localhost", kPage, "text/html", ""},
        {"zelo://localhost/index.html", kPage, "text/html", ""},
        {"zelo://localhost/settings", kSettings, "text/html", line("settings")},
        {"zelo://localhost/settings/", kSettings, "text/html", line("settings")},
        {"zelo://localhost/_app/immutable/assets/bootstrap-icons.abc.woff2?v=1.10.5#iefix", kFont,
         "application/font-woff", ""},
        {"zelo://localhost/nothing/here", kPage, "text/html", line("nothing/here")},
        {"zelo://localhost/app%2Dicon.png", kPng, "image/png", ""},
        {"zelo://localhost/_app%2Fimmutable/entry/start.js", kScript, "text/javascript", ""},
        {"zelo://localhost/%FF%FEx", kPage, "text/html", line("\xEF\xBF\xBD\xEF\xBF\xBDx")},
        // Each byte that starts no well-formed sequence becomes one U+FFFD: overlong, surrogate,
        // cut short, above U+10FFFF, NUL.
        {"zelo://localhost/%C0%AFx", kPage, "text/html", line("\xEF\xBF\xBD\xEF\xBF\xBDx")},
        {"zelo://localhost/%ED%A0%80", kPage, "text/html", line("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"zelo://localhost/%E2%82x", kPage, "text/html", line("\xEF\xBF\xBD\xEF\xBF\xBDx")},
        {"zelo://localhost/%F4%90%80%80", kPage, "text/html", line("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"zelo://localhost/a%00b", kPage, "text/html",
         line("a\xEF\xBF\xBD"
              "b")},
        {"zelo://localhost/caf%C3%A9%F0%9F%98%80", kPage, "text/html", line("caf\xC3\xA9\xF0\x9F\x98\x80")},
        {"zelo://localhost/_app\\immutable//entry\\start.js", kScript, "text/javascript", ""},
        {"zelo://localhost//app-icon.png", kPng, "image/png", ""},
        {"zelo://localhost/../../etc/passwd", kPage, "text/html", line("../../etc/passwd")},
        {"zelo://localhost/./index.html", kPage, "text/html", line("./index.html")},
    };
    for (const auto& c : cases) {
        // A new stream for each case, so the comparison below also proves that a direct match logs
        // nothing.
        std::ostringstream log;
        auto result = resolve_asset(c.url, t.table(), log);
        ASSERT_TRUE(std::holds_alternative<AssetResponse>(result)) << c.url;
        const auto& response = std::get<AssetResponse>(result);
        EXPECT_EQ(response.body, c.body) << c.url;
        EXPECT_EQ(response.content_type, c.type) << c.url;
        EXPECT_EQ(response.headers.at("Access-Control-Allow-Origin"), "zelo://localhost") << c.url;
        EXPECT_EQ(log.str(), c.log) << c.url;
    }
}

TEST(ResolveAsset, FailsWithATextWhenNothingMatchesOrTheContentIsDamaged) {
    const Table t;
    std::ostringstream log;
    // With only the script in the table there is no index page to fall back to, so the lookup has
    // to fail.
    const EmbeddedAsset only_script[] = {t.entries[4]};
    auto missing = resolve_asset("zelo://localhost/a/b", only_script, log);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing), "asset not found: a/b");

    // An entry that is found but damaged is an error, not a reason to serve the index page.
    auto broken = resolve_asset("zelo://localhost/broken.js", t.table(), log);
    ASSERT_TRUE(std::holds_alternative<std::string>(broken));
    EXPECT_NE(std::get<std::string>(broken).find("decompress"), std::string::npos);
}

TEST(ContentType, LeadingBytesFirstThenExtension) {
    EXPECT_EQ(sniff_content_type(std::string("wOFF") + "xxxx"), "application/font-woff");
    // The length is given because the bytes begin with zero, which would otherwise make an empty
    // string.
    EXPECT_EQ(sniff_content_type(std::string("\0\0\1\0\1\0", 6)), "image/vnd.microsoft.icon");
    EXPECT_EQ(sniff_content_type("body { color: red }"), "");
    // A path without an extension counts as a page, and a dot in a folder name is no extension:
    // "dir.d/file" is text/html. An unknown extension gives an empty type.
    const std::pair<const char*, const char*> by_extension[] = {
        {"a.html", "text/html"},
        {"settings", "text/html"},
        {"a.js", "text/javascript"},
        {"a.css", "text/css"},
        {"v.json", "application/json"},
        {"f.ico", "image/vnd.microsoft.icon"},
        {"f.woff", "application/font-woff"},
        {"dir.d/file", "text/html"},
        {"a.unknown", ""},
    };
    for (const auto& [path, type] : by_extension) EXPECT_EQ(content_type_for_path(path), type) << path;
}

}  // namespace
}  // namespace zelo
