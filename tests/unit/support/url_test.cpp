/*
 * Parses addresses, with or without a base, and checks the serialized form, the separate
 * components and the origin. Two tables drive one href test, which also parses its own output
 * again to show that serializing is stable. The component test tells absent parts from empty ones,
 * and the origin table covers default ports and schemes whose origin is the string "null". Results
 * are dereferenced after ok() has been asserted, because a failed parse holds no Url.
 */
#include <gtest/gtest.h>

#include "support/url.hpp"

namespace {

using corvanta::Url;

struct HrefCase {
    const char* input;
    const char* base; // nullptr: absolute parse
    const char* href; // nullptr: the parse fails
};

class UrlHref : public ::testing::TestWithParam<HrefCase> {};

// A row takes one of two ways: with a null href the parse must fail and the test ends there,
// otherwise the href is compared and then parsed again. The second parse gets no base, so the
// output of a relative row has to be absolute by itself.
TEST_P(UrlHref, SerializesAsTheStandardDoes) {
    const auto& c = GetParam();
    // parse() takes the base by pointer, and parsed_base ends with the block below. The copy kept
    // here stays alive until the parse that uses it, and an empty optional stands for "no base".
    std::optional<Url> base;
    if (c.base) {
        auto parsed_base = Url::parse(c.base);
        ASSERT_TRUE(parsed_base.ok()) << c.base;
        base = *parsed_base;
    }
    auto url = Url::parse(c.input, base ? &*base : nullptr);
    if (!c.href) {
        // The message is built only if the parse unexpectedly succeeded; the inner ok() test still
        // keeps href() from being called on a failed result.
        EXPECT_FALSE(url.ok()) << c.input << " gave " << (url.ok() ? url->href() : "");
        return;
    }
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message;
    EXPECT_EQ(url->href(), c.href) << c.input;
    // A serialized URL is a fixed point of the parser.
    auto again = Url::parse(url->href());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->href(), url->href());
}

INSTANTIATE_TEST_SUITE_P(
    Absolute, UrlHref,
    ::testing::Values(
        HrefCase{"https://studio.corvanta.app/?v=3", nullptr, "https://studio.corvanta.app/?v=3"},
        HrefCase{"HTTPS://Studio.Corvanta.APP", nullptr, "https://studio.corvanta.app/"},
        HrefCase{"  http://h/a\tb\nc  ", nullptr, "http://h/abc"},
        HrefCase{"http://h:80/", nullptr, "http://h/"}, HrefCase{"https://h:443/", nullptr, "https://h/"},
        HrefCase{"https://h:8443/", nullptr, "https://h:8443/"}, HrefCase{"ws://h:80/", nullptr, "ws://h/"},
        HrefCase{"wss://h:443/", nullptr, "wss://h/"}, HrefCase{"ftp://h:21/", nullptr, "ftp://h/"},
        HrefCase{"http://h:0080/", nullptr, "http://h/"}, HrefCase{"http://h:/", nullptr, "http://h/"},
        HrefCase{"http://h:65536/", nullptr, nullptr}, HrefCase{"http://h:8a/", nullptr, nullptr},
        HrefCase{"nuvet://localhost/x", nullptr, "nuvet://localhost/x"},
        HrefCase{"nuvet://localhost:80/x", nullptr, "nuvet://localhost:80/x"},
        HrefCase{"ipc://localhost/plugin%3Awindow%7Cshow", nullptr, "ipc://localhost/plugin%3Awindow%7Cshow"},
        HrefCase{"NUVET://LocalHost/A", nullptr, "nuvet://LocalHost/A"},
        HrefCase{"data:text/html,<p>hi there</p>", nullptr, "data:text/html,<p>hi there</p>"},
        HrefCase{"about:blank", nullptr, "about:blank"},
        HrefCase{"about:blank#top", nullptr, "about:blank#top"},
        HrefCase{"http://[::1]:8080/", nullptr, "http://[::1]:8080/"},
        HrefCase{"http://[0:0:0:0:0:0:0:1]/", nullptr, "http://[::1]/"},
        HrefCase{"http://[1:0:0:2:0:0:0:3]/", nullptr, "http://[1:0:0:2::3]/"},
        HrefCase{"http://[1:0::0:1]/", nullptr, "http://[1::1]/"},
        HrefCase{"http://[::ffff:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
        HrefCase{"http://[1:2:3:4:5:6:7:8:9]/", nullptr, nullptr},
        HrefCase{"http://[1::2::3]/", nullptr, nullptr}, HrefCase{"http://[::1/", nullptr, nullptr},
        HrefCase{"http://[:1]/", nullptr, nullptr},
        HrefCase{"http://192.168.0.1/", nullptr, "http://192.168.0.1/"},
        HrefCase{"http://0x7f.1/", nullptr, "http://127.0.0.1/"},
        HrefCase{"http://2130706433/", nullptr, "http://127.0.0.1/"},
        HrefCase{"http://0177.0.0.1/", nullptr, "http://127.0.0.1/"},
        HrefCase{"http://127.0.0.1./", nullptr, "http://127.0.0.1/"},
        HrefCase{"http://256.0.0.1/", nullptr, nullptr}, HrefCase{"http://1.2.3.4.5/", nullptr, nullptr},
        HrefCase{"http://4294967296/", nullptr, nullptr}, HrefCase{"http://foo.09/", nullptr, nullptr},
        HrefCase{"http://1.2.3.09x/", nullptr, "http://1.2.3.09x/"},
        HrefCase{"http://ex%41mple.com/", nullptr, "http://example.com/"},
        HrefCase{"http://a b/", nullptr, nullptr}, HrefCase{"http://a<b/", nullptr, nullptr},
        HrefCase{"http://a%25b/", nullptr, nullptr}, HrefCase{"http://bü.de/", nullptr, nullptr},
        HrefCase{"http:///", nullptr, nullptr}, HrefCase{"http://user@/", nullptr, nullptr},
        HrefCase{"nuvet://a b/", nullptr, nullptr}, HrefCase{"nuvet://h%C3%A9/", nullptr, "nuvet://h%C3%A9/"},
        HrefCase{"http://u:p@h/", nullptr, "http://u:p@h/"}, HrefCase{"http://u:@h/", nullptr, "http://u@h/"},
        HrefCase{"http://a@b@h/", nullptr, "http://a%40b@h/"},
        HrefCase{"http://h/a/./b/../c", nullptr, "http://h/a/c"},
        HrefCase{"http://h/a/%2e%2E/b/%2e", nullptr, "http://h/b/"},
        HrefCase{"http://h/../../x", nullptr, "http://h/x"},
        HrefCase{"http://h\\a\\b", nullptr, "http://h/a/b"}, HrefCase{"nuvet://h\\a", nullptr, nullptr},
        HrefCase{"nuvet://h/a\\b", nullptr, "nuvet://h/a\\b"},
        HrefCase{"http://h/a b\"<>`{}é?q r'\"#f g`", nullptr,
                 "http://h/a%20b%22%3C%3E%60%7B%7D%C3%A9?q%20r%27%22#f%20g%60"},
        HrefCase{"nuvet://h/?q'r", nullptr, "nuvet://h/?q'r"},
        HrefCase{"http://h/%zz%41", nullptr, "http://h/%zz%41"},
        HrefCase{"http://h?#", nullptr, "http://h/?#"}, HrefCase{"foo://", nullptr, "foo://"},
        HrefCase{"web+demo:/.//p", nullptr, "web+demo:/.//p"},
        HrefCase{"web+demo:/..//p", nullptr, "web+demo:/.//p"},
        HrefCase{"file:///home/u/a.txt", nullptr, "file:///home/u/a.txt"},
        HrefCase{"file://localhost/x", nullptr, "file:///x"}, HrefCase{"file:c:\\x", nullptr, "file:///c:/x"},
        HrefCase{"file://host/x", nullptr, "file://host/x"}, HrefCase{"", nullptr, nullptr},
        HrefCase{"no-scheme", nullptr, nullptr}, HrefCase{"1http://h/", nullptr, nullptr}));

// What a reference leaves out comes from the base up to the first part it supplies: "?w=1" keeps
// the path, "#frag" keeps path and query, and an empty reference drops just the fragment. A
// relative path replaces the last segment, so "help.html" against "/app/index.html?v=3#x" gives
// "/app/help.html". "https:rel" counts as relative because the base has the same special scheme;
// "http:rel" does not, and "rel" becomes its host. A base with an opaque path, such as data:,
// takes a fragment but no path.
INSTANTIATE_TEST_SUITE_P(
    Relative, UrlHref,
    ::testing::Values(HrefCase{"help.html", "https://h/?v=3", "https://h/help.html"},
                      HrefCase{"help.html", "https://h/app/index.html?v=3#x", "https://h/app/help.html"},
                      HrefCase{"?w=1", "https://h/a/b?v=3#x", "https://h/a/b?w=1"},
                      HrefCase{"#frag", "https://h/a?v=3#x", "https://h/a?v=3#frag"},
                      HrefCase{"", "https://h/a?v=3#x", "https://h/a?v=3"},
                      HrefCase{"../x", "https://h/a/b/c", "https://h/a/x"},
                      HrefCase{"../../../../x", "https://h/a/b", "https://h/x"},
                      HrefCase{"/root", "https://h:8443/a/b", "https://h:8443/root"},
                      HrefCase{"//other/p", "https://h/a", "https://other/p"},
                      HrefCase{"\\\\other\\p", "https://h/a", "https://other/p"},
                      HrefCase{"https:rel", "https://h/a/b", "https://h/a/rel"},
                      HrefCase{"http:rel", "https://h/a/b", "http://rel/"},
                      HrefCase{"x", "nuvet://localhost/dir/page", "nuvet://localhost/dir/x"},
                      HrefCase{"x", "nuvet://localhost", "nuvet://localhost/x"},
                      HrefCase{"#y", "data:text/plain,hi", "data:text/plain,hi#y"},
                      HrefCase{"x", "data:text/plain,hi", nullptr}, HrefCase{"x", "about:blank", nullptr},
                      HrefCase{"b.txt", "file:///d/a.txt", "file:///d/b.txt"},
                      HrefCase{"https://other/", "nuvet://localhost/", "https://other/"}));

TEST(UrlComponents, ExposesEachPartOfTheHref) {
    auto url = Url::parse("https://u:p@Studio.Example.com:8443/app/one?x=1#sec");
    ASSERT_TRUE(url.ok());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_TRUE(url->has_host());
    EXPECT_EQ(url->host(), "studio.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/app/one");
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_EQ(url->fragment(), "sec");
    EXPECT_TRUE(url->is_special());
    // The origin carries scheme, host and non-default port, without the credentials that were in
    // the input.
    EXPECT_EQ(url->origin(), "https://studio.example.com:8443");

    auto bare = Url::parse("nuvet://localhost");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->path(), "");
    EXPECT_FALSE(bare->query().has_value());
    EXPECT_FALSE(bare->fragment().has_value());
    EXPECT_FALSE(bare->is_special());

    // A delimiter with nothing after it gives a present but empty value, which href() needs in
    // order to write "?#" back.
    auto empty_query = Url::parse("http://h/p?#");
    ASSERT_TRUE(empty_query.ok());
    EXPECT_EQ(empty_query->query(), "");
    EXPECT_EQ(empty_query->fragment(), "");

    // Without a host, host() returns an empty string, so has_host() is the way to tell. The query
    // is split off even though the path is opaque.
    auto opaque = Url::parse("data:text/plain,x?q");
    ASSERT_TRUE(opaque.ok());
    EXPECT_FALSE(opaque->has_host());
    EXPECT_EQ(opaque->host(), "");
    EXPECT_EQ(opaque->path(), "text/plain,x");
    EXPECT_EQ(opaque->query(), "q");
}

struct OriginCase {
    const char* input;
    const char* origin;
    // Empty when the URL names no port and also when it names the default port of its scheme, so a
    // caller that needs a number must supply the default itself.
    std::optional<std::uint16_t> port;
};

class UrlOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(UrlOrigin, DropsDefaultPortsAndOpaqueSchemes) {
    auto url = Url::parse(GetParam().input);
    ASSERT_TRUE(url.ok()) << GetParam().input;
    EXPECT_EQ(url->origin(), GetParam().origin);
    EXPECT_EQ(url->port(), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlOrigin,
    ::testing::Values(
        OriginCase{"https://h:443/x", "https://h", std::nullopt},
        OriginCase{"http://h:443/x", "http://h:443", 443},
        OriginCase{"nuvet://localhost/x?y", "nuvet://localhost", std::nullopt},
        OriginCase{"ipc://localhost:9/x", "ipc://localhost:9", 9},
        OriginCase{"http://[::1]:80/", "http://[::1]", std::nullopt},
        OriginCase{"about:blank", "null", std::nullopt}, OriginCase{"data:,x", "null", std::nullopt},
        OriginCase{"file:///x", "null", std::nullopt}, OriginCase{"file://server/x", "null", std::nullopt},
        OriginCase{"https://studio.corvanta.app/?v=3", "https://studio.corvanta.app", std::nullopt},
        OriginCase{"http://localhost:8080/x", "http://localhost:8080", 8080},
        OriginCase{"nuvet://localhost", "nuvet://localhost", std::nullopt}));

} // namespace
