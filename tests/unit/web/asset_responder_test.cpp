#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "web/asset_responder.hpp"

namespace {

using namespace corvanta;

// Returns the first header whose name matches exactly, including case. The marker for a missing
// header differs from an empty value, so a comparison fails visibly in both situations.
std::string header(const native::SchemeResponse& r, const std::string& name) {
    for (const auto& [key, value] : r.headers) {
        if (key == name)
            return value;
    }
    return "<absent>";
}

std::string body_text(const native::SchemeResponse& r) {
    return std::string(r.body.begin(), r.body.end());
}

struct MissCase {
    const char* name;
    std::string uri;
    std::string path;
};

void PrintTo(const MissCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyAssetTable : public ::testing::TestWithParam<MissCase> {};

TEST_P(EmptyAssetTable, AnswersNotFoundWithTheNormalizedPath) {
    const auto& c = GetParam();
    const config::AssetTable empty;
    web::AssetResponder responder(empty, "https://studio.corvanta.app");
    auto r = responder.respond(c.uri);
    // The length is compared in bytes, not characters: for "été" it is 17 for the prefix plus 5,
    // which makes 22.
    std::string expected = "asset not found: " + c.path;
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(body_text(r), expected);
    EXPECT_EQ(header(r, "Content-Type"), "text/plain");
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "https://studio.corvanta.app");
    EXPECT_EQ(header(r, "Content-Length"), std::to_string(expected.size()));
}

// One leading slash is removed before percent-decoding, which is why the slash from "%2Fapp.js"
// survives and "//twice" keeps its second one. The path ends at the first "?" or "#", and one
// trailing slash is dropped. An empty path, or a host other than localhost, leads to index.html. A
// "%" without two hex digits stays as written, and decoded bytes that aren't valid UTF-8 become
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Uris, EmptyAssetTable,
    ::testing::Values(MissCase{"query_and_leading_slash", "nuvet://localhost/app.js?x=1", "app.js"},
                      MissCase{"fragment_before_query", "nuvet://localhost/x.css#top?v=1", "x.css"},
                      MissCase{"bare_prefix", "nuvet://localhost", "index.html"},
                      MissCase{"root", "nuvet://localhost/", "index.html"},
                      MissCase{"root_with_query", "nuvet://localhost/?v=3", "index.html"},
                      MissCase{"other_host", "nuvet://example/app.js", "index.html"},
                      MissCase{"one_trailing_slash", "nuvet://localhost/docs/", "docs"},
                      MissCase{"only_one_leading_slash", "nuvet://localhost//twice", "/twice"},
                      MissCase{"percent_space", "nuvet://localhost/a%20b.js", "a b.js"},
                      MissCase{"percent_utf8", "nuvet://localhost/%C3%A9t%C3%A9", "été"},
                      MissCase{"percent_invalid_utf8", "nuvet://localhost/%FF%C3.js",
                               "\xEF\xBF\xBD\xEF\xBF\xBD.js"},
                      MissCase{"percent_not_hex", "nuvet://localhost/50%zz%4", "50%zz%4"},
                      MissCase{"encoded_slash_kept", "nuvet://localhost/%2Fapp.js", "/app.js"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HitCase {
    const char* name;
    std::string uri;
    std::string body;
    std::string content_type;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class FilledAssetTable : public ::testing::TestWithParam<HitCase> {};

// Copies the characters without a terminating zero, so body sizes and Content-Length match the
// text exactly.
config::AssetTable bytes_of(std::initializer_list<std::pair<std::string, std::string>> entries) {
    config::AssetTable table;
    for (const auto& [path, text] : entries)
        table.emplace(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    return table;
}

TEST_P(FilledAssetTable, TriesPathHtmlIndexThenRoot) {
    const auto& c = GetParam();
    const auto table = bytes_of({{"index.html", "root"},
                                 {"app.js", "js"},
                                 {"docs.html", "docs"},
                                 {"guide/index.html", "guide"},
                                 {"img/Logo.PNG", "png"},
                                 {"data.bin", "bin"}});
    // The "null" origin is an ordinary string that must come back unchanged. The third argument
    // holds extra headers, expected next to the standard ones.
    web::AssetResponder responder(table, "null", {{"X-Frame-Options", "DENY"}});
    auto r = responder.respond(c.uri);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(body_text(r), c.body);
    EXPECT_EQ(header(r, "Content-Type"), c.content_type);
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "null");
    EXPECT_EQ(header(r, "X-Frame-Options"), "DENY");
    EXPECT_EQ(header(r, "Content-Length"), std::to_string(c.body.size()));
}

// The steps show in the bodies: "docs" has no entry of its own and is found as docs.html; "guide/"
// loses its slash, misses guide and guide.html, and ends at guide/index.html. "settings/profile"
// matches nothing and gets the root page with status 200. The content type follows the file that
// was found, not the address, and the extension is compared without regard to case, so "Logo.PNG"
// is image/png.
INSTANTIATE_TEST_SUITE_P(
    Lookups, FilledAssetTable,
    ::testing::Values(
        HitCase{"root", "nuvet://localhost/", "root", "text/html"},
        HitCase{"exact", "nuvet://localhost/app.js?x=1", "js", "text/javascript"},
        HitCase{"with_html", "nuvet://localhost/docs", "docs", "text/html"},
        HitCase{"directory_index", "nuvet://localhost/guide/", "guide", "text/html"},
        HitCase{"extension_case", "nuvet://localhost/img/Logo.PNG", "png", "image/png"},
        HitCase{"unknown_type", "nuvet://localhost/data.bin", "bin", "application/octet-stream"},
        HitCase{"fallback_to_index", "nuvet://localhost/settings/profile", "root", "text/html"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
