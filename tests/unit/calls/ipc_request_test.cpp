/*
 * Checks how a page's request becomes a command call, first piece by piece and then through the
 * whole server. The first half feeds a head and a body straight to the reading functions, starting
 * from one good set of headers and spoiling it a little per case. The second half sets up a
 * dispatcher and server over a test backend: serve() stores a body, on_request() asks for it
 * through on_read, on_body() hands it back, and the answer lands in m_response. Those members
 * carry the state between steps, so the body has to be stored before the request starts.
 */
#include <gtest/gtest.h>

#include <optional>

#include "calls/ipc_request.hpp"
#include "calls/ipc_scheme.hpp"
#include "support/url.hpp"
#include "support/url_host.hpp"
#include "support/utf8.hpp"
#include "unit/calls/scheme_backend.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::calls;
using native::Header;

constexpr const char* kKey = "0123456789abcdefghij";

std::vector<Header> good_headers() {
    return {{"Content-Type", "application/json"},
            {"Nuvet-Invoke-Key", kKey},
            {"Origin", "https://studio.corvanta.app"},
            {"Nuvet-Callback", "11"},
            {"Nuvet-Error", "12"}};
}

// A request's head and the body the platform would read for it.
struct TestRequest {
    native::SchemeRequest head;
    std::vector<std::uint8_t> body;
};

// The request id and the web view are both 1. The scheme tests rely on that when they pass 1 to
// on_body(), on_cancelled() and set_document().
TestRequest request_with(std::vector<Header> headers, std::string body = "{}") {
    return {{1, 1, "ipc", "POST", "ipc://localhost/plugin%3Awindow%7Ctitle", std::move(headers)},
            std::vector<std::uint8_t>(body.begin(), body.end())};
}

Result<CallRequest> read(const TestRequest& r) {
    return read_ipc_request(r.head, r.body);
}

// Replaces (value) or removes (nullopt) one header of the good set.
std::vector<Header> edit(std::vector<Header> headers, const char* name, std::optional<std::string> value) {
    // Names are compared exactly here, unlike in the reader, which ignores case. The function
    // returns right after the first match, as it must, because erase() invalidates the iterator.
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it->first == name) {
            if (value)
                it->second = *value;
            else
                headers.erase(it);
            return headers;
        }
    // Reached only when the name is not in the set. The value must then be present, since an empty
    // optional may not be dereferenced: a header that is absent cannot be removed.
    headers.emplace_back(name, *value);
    return headers;
}

struct ReadCase {
    const char* label;
    std::vector<Header> headers;
    std::string body;
    const char* message;
};

class IpcRequestFailure : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IpcRequestFailure, GivesTheFirstFailureInOrder) {
    auto result = read(request_with(GetParam().headers, GetParam().body));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, GetParam().message);
}

// Rows with two or more faults pin the order of the checks: content type, key, Origin, callback
// headers. Only the first fault may be reported, so a request with neither key nor Origin gets the
// message about the key.
std::vector<ReadCase> read_failures() {
    auto g = good_headers();
    return {
        {"content type not a media type", edit(g, "Content-Type", "json"), "{}", "unknown content type"},
        {"content type not visible", edit(g, "Content-Type", "application/json\x01"), "{}",
         "unknown content type"},
        // The content type is checked before anything else, even a missing key.
        {"content type before key", edit(edit(g, "Content-Type", "x"), "Nuvet-Invoke-Key", std::nullopt),
         "{}", "unknown content type"},
        {"no key", edit(g, "Nuvet-Invoke-Key", std::nullopt), "{}", "missing Nuvet-Invoke-Key header"},
        // The key is looked at before the Origin.
        {"no key, no origin", edit(edit(g, "Nuvet-Invoke-Key", std::nullopt), "Origin", std::nullopt), "{}",
         "missing Nuvet-Invoke-Key header"},
        {"key not visible", edit(g, "Nuvet-Invoke-Key", "k\x7f"), "{}",
         "Nuvet invoke key header value must be a string"},
        // A missing Origin is refused before the callback headers are looked at.
        {"no origin, no callbacks",
         edit(edit(edit(g, "Origin", std::nullopt), "Nuvet-Callback", std::nullopt), "Nuvet-Error",
              std::nullopt),
         "{}", "missing Origin header"},
        {"origin not visible", edit(g, "Origin", "https://h\xc3\xa9"), "{}",
         "Origin header value must be a string"},
        {"origin not a URL", edit(g, "Origin", "null"), "{}", "Origin header is not a valid URL"},
        {"no callback", edit(g, "Nuvet-Callback", std::nullopt), "{}", "missing Nuvet-Callback header"},
        {"callback not visible", edit(g, "Nuvet-Callback", "5\n"), "{}",
         "Nuvet callback header value must be a string"},
        {"callback negative", edit(g, "Nuvet-Callback", "-5"), "{}",
         "Nuvet callback header value must be a numeric string"},
        {"callback empty", edit(g, "Nuvet-Callback", ""), "{}",
         "Nuvet callback header value must be a numeric string"},
        {"callback too big", edit(g, "Nuvet-Callback", "4294967296"), "{}",
         "Nuvet callback header value must be a numeric string"},
        {"callback spaced", edit(g, "Nuvet-Callback", " 5"), "{}",
         "Nuvet callback header value must be a numeric string"},
        {"callback plus only", edit(g, "Nuvet-Callback", "+"), "{}",
         "Nuvet callback header value must be a numeric string"},
        {"no error", edit(g, "Nuvet-Error", std::nullopt), "{}", "missing Nuvet-Error header"},
        {"error not visible", edit(g, "Nuvet-Error", "\x1b"), "{}",
         "Nuvet error header value must be a string"},
        {"error not numeric", edit(g, "Nuvet-Error", "0x5"), "{}",
         "Nuvet error header value must be a numeric string"},
        {"content type with parameters", edit(g, "Content-Type", "application/json; charset=utf-8"), "{}",
         "content type application/json; charset=utf-8 is not implemented"},
        {"other content type", edit(g, "Content-Type", "text/plain"), "{}",
         "content type text/plain is not implemented"},
        {"bad JSON", g, "{\"a\":\n}",
         "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal at line 2 "
         "column 1"},
        {"deep JSON", g, std::string(100000, '['), "recursion limit exceeded at line 1 column 129"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, IpcRequestFailure, ::testing::ValuesIn(read_failures()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "no
                             // key, no origin" becomes no_key__no_origin. Labels must still differ
                             // after that, as test names have to be unique. The cast is needed
                             // because isalnum() is undefined for negative values.
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Header names match in any case, as the mixed spellings show. The values sit at their edges: a
// leading plus is accepted, so +5 reads as 5, 4294967295 is the largest 32-bit value, and the
// default port 443 is dropped from the origin.
TEST(IpcRequestRead, ReadsEveryField) {
    std::vector<Header> headers = {{"content-type", "application/json"},
                                   {"NUVET-INVOKE-KEY", kKey},
                                   {"origin", "https://studio.corvanta.app:443"},
                                   {"nuvet-callback", "+5"},
                                   {"Nuvet-error", "4294967295"},
                                   {"X-Extra", "1"}};
    auto result = read(request_with(headers, R"({"a":[1,2]})"));
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->command, "plugin:window|title");
    EXPECT_EQ(result->callback, 5u);
    EXPECT_EQ(result->error, 4294967295u);
    EXPECT_EQ(result->url.origin(), "https://studio.corvanta.app");
    EXPECT_EQ(result->invoke_key, kKey);
    EXPECT_EQ(std::get<Json>(result->body), Json::parse(R"({"a":[1,2]})"));
    // Headers the reader has no use for are passed on as well: the five known ones and X-Extra
    // make six.
    EXPECT_EQ(result->headers.size(), 6u);
}

// An empty JSON body counts as an empty object, not as a syntax error, so a command without
// arguments can be sent with no body. Without a Content-Type the bytes stay raw, even when they
// would parse as JSON.
TEST(IpcRequestRead, BodyFormsFollowTheContentType) {
    auto empty_json = read(request_with(good_headers(), ""));
    ASSERT_TRUE(empty_json.ok());
    EXPECT_EQ(std::get<Json>(empty_json->body), Json::object());

    auto bytes = read(request_with(edit(good_headers(), "Content-Type", "application/octet-stream"), "ab"));
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(std::get<Bytes>(bytes->body), (Bytes{'a', 'b'}));

    auto no_type = read(request_with(edit(good_headers(), "Content-Type", std::nullopt), "{}"));
    ASSERT_TRUE(no_type.ok());
    EXPECT_TRUE(std::holds_alternative<Bytes>(no_type->body));
}

TEST(IpcRequestRead, CommandIsDecodedWithInvalidUtf8Replaced) {
    EXPECT_EQ(command_from_uri("ipc://localhost/plugin%3Awebview%7Cset_webview_zoom"),
              "plugin:webview|set_webview_zoom");
    // The literal is split because a hex escape takes in every hex digit after it, so the b would
    // become part of the last byte. %FF is not UTF-8 and turns into one U+FFFD, which is EF BF BD.
    EXPECT_EQ(command_from_uri("ipc://localhost/a%FFb"), "a\xEF\xBF\xBD"
                                                         "b");
    EXPECT_EQ(command_from_uri("ipc://localhost/caf%C3%A9"), "caf\xC3\xA9");
    // ED A0 80 would encode a surrogate, which UTF-8 forbids, so each of the three bytes is
    // replaced on its own.
    EXPECT_EQ(command_from_uri("ipc://localhost/%ED%A0%80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Whatever way the command is read, it is the parsed address's path, decoded: at the edges of what
// the page sends (dot segments, characters the parser encodes, strips or splits at) as well.
TEST(IpcRequestRead, CommandIsTheDecodedPathOfTheParsedAddress) {
    const char* addresses[] = {
        "ipc://localhost/plugin%3Awindow%7Ctitle",
        "ipc://localhost/!~*'()-_.az09AZ",
        "ipc://localhost/",
        "ipc://localhost/.",
        "ipc://localhost/..",
        "ipc://localhost/%2e",
        "ipc://localhost/%2E%2e",
        "ipc://localhost/.%2E",
        "ipc://localhost/a%2eb",
        "ipc://localhost/a.b",
        "ipc://localhost/a/../b",
        "ipc://localhost/a\\b",
        "ipc://localhost/a b",
        "ipc://localhost/a\tb",
        "ipc://localhost/a\nb",
        "ipc://localhost/x ",
        "ipc://localhost/a#b",
        "ipc://localhost/a?b",
        "ipc://localhost/a\"b<c>`{d}",
        "ipc://localhost/%zz%2",
        "ipc://localhost/caf\xC3\xA9",
        "IPC://localhost/x",
        "ipc://LOCALHOST/x",
        "ipc://localhost:80/x",
        "ipc://localhost//x",
    };
    // The expected value is worked out with the general parser, so a quicker way of reading the
    // command may not differ from it. For a#b and a?b the path ends at the mark, and the command
    // is a.
    for (const char* address : addresses) {
        auto url = Url::parse(address);
        ASSERT_TRUE(url.ok()) << address;
        std::string_view path = url->path();
        // Just one slash goes: for the last address the path is //x and the command is /x.
        if (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
        EXPECT_EQ(command_from_uri(address), to_valid_utf8(url_detail::percent_decode(path))) << address;
    }
}

// Each request's Origin is its own, whatever came before it, and one that does not parse fails
// every time.
TEST(IpcRequestRead, EachRequestGetsItsOwnOrigin) {
    // Values come back after a different one and after a failing one, so a result wrongly kept
    // from an earlier request would show up. The fourth entry must succeed again although the
    // third failed.
    const char* sequence[] = {"https://studio.corvanta.app",
                              "https://other.example:8443",
                              "not a url",
                              "https://studio.corvanta.app",
                              "not a url",
                              "https://other.example:8443"};
    for (const char* origin : sequence) {
        auto call = read(request_with(edit(good_headers(), "Origin", origin)));
        auto expected = Url::parse(origin);
        if (!expected.ok()) {
            ASSERT_FALSE(call.ok()) << origin;
            EXPECT_EQ(call.error().message, "Origin header is not a valid URL");
            continue;
        }
        ASSERT_TRUE(call.ok()) << origin;
        EXPECT_EQ(call->url.href(), expected->href());
    }
}

// The whole path through the scheme: responses, status codes and the cross-origin headers.
class IpcSchemeTest : public ::testing::Test {
  protected:
    class Echo : public CommandFamily {
      public:
        std::string_view name() const override { return "window"; }
        const CommandTable& commands() const override { return m_commands; }

      private:
        CommandTable m_commands{{"title",
                                 [](Call& call) {
                                     call.resolver.resolve("Corvanta");
                                     return Status();
                                 }},
                                {"bytes", [](Call& call) {
                                     call.resolver.resolve_bytes({1, 2});
                                     return Status();
                                 }}};
    };

    // The order matters: families are frozen before the dispatcher gets them, since a call before
    // that finds nothing, and the server comes last because it is built on the dispatcher, the
    // backend and the window model.
    IpcSchemeTest() {
        EXPECT_TRUE(m_families.add(std::make_unique<Echo>(), nullptr).ok());
        m_families.freeze();
        config::PermissionTable table;
        config::Grant grant;
        // Both commands are granted only to windows matching main. close gets no grant, so its
        // answer is the permission refusal, although the family lacks that command too.
        grant.window_patterns.push_back(*GlobPattern::compile("main"));
        table.allowed["plugin:window|title"] = {grant};
        table.allowed["plugin:window|bytes"] = {grant};
        m_dispatcher.emplace(kKey, *Url::parse("https://studio.corvanta.app/?v=3"), std::move(table),
                             m_families, [this] { ++m_wrong_keys; });
        corvanta::testing::add_main_caller(m_windows);
        m_backend.on_finish = [this](native::RequestId, native::SchemeResponse r) {
            m_response = std::move(r);
        };
        m_backend.on_fail = [this](native::RequestId) { ++m_failed; };
        // The body goes out at once unless the test holds it, which leaves the request waiting so
        // that a test can play a slow, failed or cancelled read. exchange() empties m_body, so one
        // stored body serves one read.
        m_backend.on_read = [this](native::RequestId id, std::size_t cap) {
            m_cap = cap;
            if (m_hold_body)
                return;
            m_server->on_body(id, std::exchange(m_body, {}));
        };
        m_server.emplace(*m_dispatcher, m_backend, m_windows);
    }

    // The caller's web view shows another document from now on.
    void navigate_away() { m_windows.set_document(1, 7); }

    // Clears the last response first, so an empty result means that this request was not answered
    // during the call: it failed, or its body is still held back.
    std::optional<native::SchemeResponse> serve(TestRequest request, bool webview_alive = true) {
        m_response.reset();
        m_body = {native::SchemeBody::Outcome::Read, std::move(request.body)};
        // A web view the model does not know stands for one that is gone.
        if (!webview_alive)
            request.head.webview = 99;
        m_server->on_request(request.head);
        return m_response;
    }

    // A missing header gives a marker and not an empty string, so the two stay apart in the table
    // of cases.
    static std::string header(const native::SchemeResponse& r, const char* name) {
        auto value = find_header(r.headers, name);
        return value ? std::string(*value) : "<absent>";
    }

    FamilyRegistry m_families;
    std::optional<Dispatcher> m_dispatcher;
    corvanta::testing::SchemeBackend m_backend;
    windows::WindowModel m_windows;
    std::optional<IpcSchemeServer> m_server;
    std::optional<native::SchemeResponse> m_response;
    native::SchemeBody m_body;
    // Remains 0 until a body is asked for, which lets a test prove that none was read.
    std::size_t m_cap = 0;
    bool m_hold_body = false;
    int m_failed = 0;
    int m_wrong_keys = 0;
};

TEST_F(IpcSchemeTest, AnswersEveryCaseWithCorsHeaders) {
    // Failures of a command and failures of a request look different: a refused command is still
    // 200 with Nuvet-Response set to error, while a request that cannot be read gives 500 as plain
    // text without that header.
    struct Case {
        TestRequest request;
        bool alive;
        int status;
        const char* content_type;
        const char* nuvet_response;
        std::string body;
    };
    auto uri = [](const char* command) { return std::string("ipc://localhost/") + command; };
    auto with = [&](const char* method, const char* command, std::vector<Header> headers) {
        auto r = request_with(std::move(headers));
        r.head.method = method;
        r.head.uri = uri(command);
        return r;
    };
    // The OPTIONS row has no headers and no living web view, yet gets 200: a browser's preflight
    // does not carry the values of the page's own headers, so it has to be answered without them.
    std::vector<Case> cases = {
        {with("POST", "plugin%3Awindow%7Ctitle", good_headers()), true, 200, "application/json", "ok",
         "\"Corvanta\""},
        {with("POST", "plugin%3Awindow%7Cbytes", good_headers()), true, 200, "application/octet-stream", "ok",
         std::string("\x01\x02")},
        {with("POST", "plugin%3Awindow%7Cclose", good_headers()), true, 200, "application/json", "error",
         "\"Command plugin:window|close not allowed by ACL\""},
        {with("POST", "x", edit(good_headers(), "Origin", std::nullopt)), true, 500, "text/plain", "<absent>",
         "missing Origin header"},
        {with("POST", "x", good_headers()), false, 500, "text/plain", "<absent>",
         "failed to acquire webview reference"},
        {with("GET", "x", good_headers()), true, 405, "text/plain", "<absent>",
         "only POST and OPTIONS are allowed"},
        {with("OPTIONS", "x", {}), false, 200, "<absent>", "<absent>", ""},
    };
    for (auto& c : cases) {
        const auto uri = c.request.head.uri;
        auto response = serve(c.request, c.alive);
        ASSERT_TRUE(response.has_value()) << c.request.head.method << " " << uri;
        EXPECT_EQ(response->status, c.status) << uri;
        EXPECT_EQ(header(*response, "Content-Type"), c.content_type) << uri;
        EXPECT_EQ(header(*response, "Nuvet-Response"), c.nuvet_response) << uri;
        EXPECT_EQ(std::string(response->body.begin(), response->body.end()), c.body) << uri;
        // Failures need these headers as well: a browser hides a cross-origin answer from the page
        // without the first, and hides Nuvet-Response without the second.
        EXPECT_EQ(header(*response, "Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(header(*response, "Access-Control-Expose-Headers"), "Nuvet-Response");
    }
    auto options = serve(with("OPTIONS", "x", {}));
    EXPECT_EQ(header(*options, "Access-Control-Allow-Headers"), "*");
}

// A wrong key is judged from the headers alone: the request fails at once, its body is never
// read, and nothing of it is kept.
TEST_F(IpcSchemeTest, WrongInvokeKeyFailsTheRequestWithoutReadingItsBody) {
    // The key has the right length and differs only in its first character. The other headers are
    // in order, so the key alone decides, and the body would give a syntax error if it were
    // parsed.
    auto request = request_with(edit(good_headers(), "Nuvet-Invoke-Key", "X123456789abcdefghij"),
                                std::string(1000, '['));
    EXPECT_FALSE(serve(request).has_value());
    EXPECT_EQ(m_failed, 1);
    EXPECT_EQ(m_wrong_keys, 1);
    EXPECT_EQ(m_cap, 0u) << "the body was read";
    EXPECT_EQ(m_server->waiting(), 0u);
}

TEST_F(IpcSchemeTest, BodiesAreReadUpToTheCapAndOnlyForTheirDocument) {
    auto text = [](const native::SchemeResponse& r) { return std::string(r.body.begin(), r.body.end()); };

    auto answered = serve(request_with(good_headers()));
    // The limit goes out with the read request, and an oversized body comes back as the TooLarge
    // outcome below, without bytes.
    EXPECT_EQ(m_cap, kMaxCallBytes);
    EXPECT_EQ(text(*answered), "\"Corvanta\"");

    for (auto [outcome, message] : {std::pair{native::SchemeBody::Outcome::TooLarge, kBodyTooLargeMessage},
                                    std::pair{native::SchemeBody::Outcome::Failed, kBodyUnreadableMessage}}) {
        // Stays set for the rest of the test, so each later request waits until the test calls
        // on_body() or on_cancelled() for id 1.
        m_hold_body = true;
        serve(request_with(good_headers()));
        m_server->on_body(1, {outcome, {}});
        ASSERT_TRUE(m_response.has_value());
        EXPECT_EQ(m_response->status, 500);
        EXPECT_EQ(text(*m_response), message);
    }

    // The document that sent it went while its body was read: no answer reaches the next one.
    m_response.reset();
    serve(request_with(good_headers()));
    navigate_away();
    // The body arrives intact, but the web view now holds another document. The request is failed
    // and not left open, which m_failed shows.
    m_server->on_body(1, {native::SchemeBody::Outcome::Read, {'{', '}'}});
    EXPECT_FALSE(m_response.has_value());
    EXPECT_EQ(m_failed, 1);

    // Cancelled before its body came: forgotten.
    m_windows.set_document(1, 0);
    serve(request_with(good_headers()));
    EXPECT_EQ(m_server->waiting(), 1u);
    m_server->on_cancelled(1);
    EXPECT_EQ(m_server->waiting(), 0u);
    // The id is no longer known, so a body that was already on its way is dropped without an
    // answer.
    m_server->on_body(1, {native::SchemeBody::Outcome::Read, {'{', '}'}});
    EXPECT_FALSE(m_response.has_value());
}

} // namespace
