/*
 * Runs a table of patterns and addresses through compile(), Url::parse() and matches(), and
 * compares the answer with the expected one. Compiling and parsing both return a result that must
 * pass ok() before it is dereferenced, so the table test asserts each in turn. Single tests cover
 * what a row has no field for: a base URL, patterns that must not compile, and an input too long
 * to match.
 */
#include <gtest/gtest.h>

#include "support/url_pattern.hpp"

namespace {

using corvanta::Url;
using corvanta::UrlPattern;

struct PatternCase {
    const char* pattern;
    const char* url;
    bool matches;
};

// gtest registers the table under its instantiation prefix, as Cases/UrlPatternMatch, so the plain
// TESTs below can use the bare suite name without mixing two fixtures in one suite.
class UrlPatternMatch : public ::testing::TestWithParam<PatternCase> {};

TEST_P(UrlPatternMatch, MatchesEveryComponent) {
    const auto& c = GetParam();
    auto pattern = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error().message;
    auto url = Url::parse(c.url);
    ASSERT_TRUE(url.ok()) << c.url;
    EXPECT_EQ(pattern->matches(*url), c.matches) << c.pattern << " vs " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPatternMatch,
    ::testing::Values(
        // Subdomain wildcard: any depth of subdomain, but not the bare domain.
        PatternCase{"https://*.example.com/*", "https://a.example.com/x/y?q#h", true},
        PatternCase{"https://*.example.com/*", "https://a.b.example.com/", true},
        PatternCase{"https://*.example.com/*", "https://example.com/", false},
        PatternCase{"https://*.example.com/*", "https://a.example.com.evil.org/", false},
        PatternCase{"https://*.example.com/*", "http://a.example.com/", false},
        // A host without a port means the default port only.
        PatternCase{"https://*.example.com/*", "https://a.example.com:8443/", false},
        PatternCase{"https://studio.example.com:8443/app/:id", "https://studio.example.com:8443/app/42",
                    true},
        PatternCase{"https://studio.example.com:8443/app/:id", "https://studio.example.com:8443/app/42/x",
                    false},
        PatternCase{"https://studio.example.com:8443/app/:id", "https://studio.example.com:8443/app/", false},
        PatternCase{"https://studio.example.com:8443/app/:id", "https://studio.example.com/app/42", false},
        PatternCase{"https://studio.example.com:8443/app/:id", "https://studio.example.com:8443/app/42?a",
                    true},
        PatternCase{"https://h:443/", "https://h/", true},
        PatternCase{"HTTPS://H.Example.com/", "https://h.example.com/", true},
        PatternCase{"https://h/app/:id?", "https://h/app", true},
        PatternCase{"https://h/app/:id?", "https://h/app/7", true},
        PatternCase{"https://h/app/:id?", "https://h/app/7/8", false},
        PatternCase{"https://h/files/:rest+", "https://h/files/a/b", true},
        PatternCase{"https://h/files/:rest+", "https://h/files", false},
        PatternCase{"https://h/files/:rest*", "https://h/files", true},
        PatternCase{"https://h/n/:id(\\d+)", "https://h/n/123", true},
        PatternCase{"https://h/n/:id(\\d+)", "https://h/n/12a", false},
        PatternCase{"https://h/book{s}?", "https://h/book", true},
        PatternCase{"https://h/book{s}?", "https://h/books", true},
        PatternCase{"https://h/a.b", "https://h/aXb", false},
        PatternCase{"https://h/a\\*", "https://h/a*", true},
        PatternCase{"https://h/p?v=3", "https://h/p?v=3", true},
        PatternCase{"https://h/p?v=3", "https://h/p?v=4", false},
        PatternCase{"https://h/p#top", "https://h/p#top", true},
        PatternCase{"https://h/p#top", "https://h/p?x#top", false},
        PatternCase{"https://h", "https://h/any/path", true},
        PatternCase{"https://h?x", "https://h/?x", true},
        PatternCase{"https://u@h/*", "https://u:pw@h/", true},
        PatternCase{"https://u@h/*", "https://x:u@h/", false},
        PatternCase{"https://u@h/*", "https://h/", false}, PatternCase{"https://h:*/*", "https://h:9/", true},
        PatternCase{"nuvet://localhost/*", "nuvet://localhost/x", true},
        PatternCase{"http://[::1]:8080/*", "http://[::1]:8080/z", true}));

// The pattern takes scheme, host and port from the base, while its own path replaces
// "/index.html". That is why the same path on the default port, or on another host, must not
// match.
TEST(UrlPatternCompile, RelativePatternsNeedABase) {
    EXPECT_FALSE(UrlPattern::compile("/app/*").ok());
    auto pattern = UrlPattern::compile("/app/*", "https://studio.example.com:8443/index.html");
    ASSERT_TRUE(pattern.ok());
    EXPECT_TRUE(pattern->matches(*Url::parse("https://studio.example.com:8443/app/x")));
    EXPECT_FALSE(pattern->matches(*Url::parse("https://studio.example.com/app/x")));
    EXPECT_FALSE(pattern->matches(*Url::parse("https://other.example.com:8443/app/x")));
}

TEST(UrlPatternCompile, RefusesBrokenGroups) {
    for (const char* text : {"https://h/(", "https://h/:id(\\d+", "https://h/{a", "https://h/()"})
        EXPECT_FALSE(UrlPattern::compile(text).ok()) << text;
}

TEST(UrlPatternMatch, OverlongComponentIsRefusedNotRecursedInto) {
    // This pattern does describe the URL below, since the star could take all the "a"s and leave
    // the final "x". The expected false therefore comes from the length of the path and not from a
    // mismatch; a short path would not test the limit.
    auto pattern = UrlPattern::compile("https://h/*x");
    ASSERT_TRUE(pattern.ok());
    auto url = Url::parse("https://h/" + std::string(200000, 'a') + "x");
    ASSERT_TRUE(url.ok());
    EXPECT_FALSE(pattern->matches(*url));
}

TEST(UrlPatternMatch, WildcardHostMatchesAnyHttpsPage) {
    UrlPattern pattern = *UrlPattern::compile("https://*/*");
    EXPECT_TRUE(pattern.matches(*Url::parse("https://h/")));
}

} // namespace
