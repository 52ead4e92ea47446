/*
 * Covers the path on which a page's call arrives as a text message and its answer goes back as a
 * script to evaluate. The first tests parse the message into a call request or an exact error, and
 * the next ones check how an answer is written as script text. The last fixture joins both ends
 * through a real dispatcher: a good call runs the page's success callback, a refused one its error
 * callback, unreadable text is logged to the console, and a wrong invoke key produces no script.
 */
#include <gtest/gtest.h>

#include "calls/fallback.hpp"
#include "calls/json_reader.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::page_scripts;
using namespace corvanta::calls;

constexpr const char* kKey = "0123456789abcdefghij";

struct EnvelopeCase {
    std::string text;
    const char* message; // nullptr: parses
};

class FallbackEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(FallbackEnvelope, ParsesOrExplains) {
    auto frame = *Url::parse("https://studio.corvanta.app/app?v=3");
    auto result = parse_fallback_envelope(GetParam().text, frame);
    if (!GetParam().message) {
        ASSERT_TRUE(result.ok()) << result.error().message;
        // A row without a message only has to parse; what the request then holds is checked in
        // `BuildsTheCallRequest`.
        return;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, GetParam().message);
}

// The options go in right before the key, so a non-empty argument must bring its own trailing
// comma, as in `"options":{},`. An empty one leaves a valid envelope without options.
std::string envelope(const std::string& options) {
    return R"({"cmd":"plugin:window|title","callback":1,"error":2,"payload":{},)" + options +
           R"("__NUVET_INVOKE_KEY__":"k"})";
}

// In the raw string `a\nb` is a JSON escape that parses to a real line break, and the ordinary
// literal beside it holds that same break. A null payload counts as present: that row gets as far
// as the missing key. The cut-off text `{"cmd":` is seven characters long, hence column 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, FallbackEnvelope,
    ::testing::Values(
        EnvelopeCase{envelope(""), nullptr},
        EnvelopeCase{envelope(R"("options":{"headers":{"X-A":"1"},"customProtocolIpcBlocked":true},)"),
                     nullptr},
        EnvelopeCase{envelope(R"("options":{"headers":{"Bad Name":"1"}},)"), "invalid header `Bad Name` `1`"},
        EnvelopeCase{envelope(R"("options":{"headers":{"X-A":"a\nb"}},)"), "invalid header `X-A` `a\nb`"},
        EnvelopeCase{envelope(R"("options":{"headers":{"X-A":1}},)"),
                     "invalid type: integer `1`, expected a string"},
        EnvelopeCase{R"({"callback":1,"error":2,"payload":{},"__NUVET_INVOKE_KEY__":"k"})",
                     "missing field `cmd`"},
        EnvelopeCase{R"({"cmd":"c","callback":-1,"error":2,"payload":{},"__NUVET_INVOKE_KEY__":"k"})",
                     "invalid value: integer `-1`, expected u32"},
        EnvelopeCase{R"({"cmd":"c","callback":1,"error":2,"__NUVET_INVOKE_KEY__":"k"})",
                     "missing field `payload`"},
        EnvelopeCase{R"({"cmd":"c","callback":1,"error":2,"payload":null})",
                     "missing field `__NUVET_INVOKE_KEY__`"},
        EnvelopeCase{"[1]", "invalid type: sequence, expected struct envelope"},
        EnvelopeCase{"{\"cmd\":",
                     "syntax error while parsing value - unexpected end of input; expected '[', '{', "
                     "or a literal at line 1 column 7"}));

TEST(FallbackEnvelopeRead, BuildsTheCallRequest) {
    auto frame = *Url::parse("https://studio.corvanta.app/app?v=3");
    auto request = parse_fallback_envelope(
        R"({"cmd":"plugin:__NUVET_CHANNEL__|fetch","callback":7,"error":8,"payload":[1,2],)"
        R"("options":{"headers":{"Nuvet-Channel-Id":"3"}},"__NUVET_INVOKE_KEY__":"key"})",
        frame);
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->command, "plugin:__NUVET_CHANNEL__|fetch");
    EXPECT_EQ(request->callback, 7u);
    EXPECT_EQ(request->error, 8u);
    // The envelope carries no address of its own; the request takes the frame's URL as passed in.
    EXPECT_EQ(request->url, frame);
    EXPECT_EQ(std::get<Json>(request->body), Json::parse("[1,2]"));
    ASSERT_EQ(request->headers.size(), 1u);
    // The header name keeps the capitals it was sent with.
    EXPECT_EQ(request->headers[0], (native::Header{"Nuvet-Channel-Id", "3"}));
    EXPECT_EQ(request->invoke_key, "key");
}

TEST(FallbackAnswer, SwitchesToJsonParseAboveTheThreshold) {
    struct Case {
        Json value;
        bool parsed;
    };
    // The wrapping `{"a":"` and `"}` take 8 bytes, so size 10240 means 10232 letters.
    auto object_of_size = [](size_t n) { return Json{{"a", std::string(n - 8, 'x')}}; }; // {"a":"…"}
    // Only objects and arrays switch, and only above 10240 bytes of JSON text. The last row is
    // about 11 kB of apostrophes and a backslash, the characters that need escaping inside a
    // single-quoted script string.
    std::vector<Case> cases = {
        {object_of_size(10240), false},
        {object_of_size(10241), true},
        {Json::array({std::string(20000, 'y')}), true},
        {Json(std::string(20000, 'z')), false}, // a long string stays a literal
        {Json{{"q", std::string(11000, '\'') + "\\"}}, true},
    };
    for (const auto& c : cases) {
        std::string json = json_text(c.value);
        CallAnswer answer{CallAnswer::Kind::Json, c.value, {}};
        std::string script = answer_script(answer, 5, 6).value();
        std::string prefix = "window.__NUVET_INTERNALS__.runCallback(5, ";
        ASSERT_EQ(script.substr(0, prefix.size()), prefix);
        // Cuts off the prefix and the closing parenthesis of `runCallback`, leaving just the
        // argument.
        std::string expression = script.substr(prefix.size(), script.size() - prefix.size() - 1);
        if (!c.parsed) {
            EXPECT_EQ(expression, json) << json.size();
            continue;
        }
        ASSERT_EQ(expression.substr(0, 12), "JSON.parse('") << json.size();
        // Undo the escaping and compare with the JSON text.
        std::string inner = expression.substr(12, expression.size() - 14), unescaped;
        // A backslash is dropped and the character after it kept, which undoes `\'` and `\\`. An
        // apostrophe met without a backslash would have ended the script string early, so it fails
        // the test.
        for (size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\'')
                FAIL() << "unescaped apostrophe";
            if (inner[i] == '\\')
                ++i;
            unescaped += inner[i];
        }
        EXPECT_EQ(unescaped, json);
    }
}

TEST(FallbackAnswer, RoutesByKind) {
    // Callback 1 receives results and callback 2 errors. Bytes are written as a plain array of
    // numbers, so 0 and 255 become `[0,255]`.
    EXPECT_EQ(answer_script({CallAnswer::Kind::Json, nullptr, {}}, 1, 2).value(),
              "window.__NUVET_INTERNALS__.runCallback(1, null)");
    EXPECT_EQ(answer_script({CallAnswer::Kind::Bytes, nullptr, {0, 255}}, 1, 2).value(),
              "window.__NUVET_INTERNALS__.runCallback(1, [0,255])");
    EXPECT_EQ(answer_script({CallAnswer::Kind::Error, "no \"way\"", {}}, 1, 2).value(),
              "window.__NUVET_INTERNALS__.runCallback(2, \"no \\\"way\\\"\")");
    EXPECT_EQ(console_error_script("bad\n'x'"), "console.error(\"bad\\n'x'\")");
}

class FallbackServe : public ::testing::Test {
  protected:
    class Echo : public CommandFamily {
      public:
        std::string_view name() const override { return "window"; }
        const CommandTable& commands() const override { return m_commands; }

      private:
        CommandTable m_commands{{"title", [](Call& call) {
                                     // Answers with the command as the family sees it, `title`,
                                     // without the `plugin:window|` in front.
                                     call.resolver.resolve(call.command);
                                     return Status();
                                 }}};
    };
    FallbackServe() {
        EXPECT_TRUE(m_families.add(std::make_unique<Echo>(), nullptr).ok());
        // Registration ends here, before the dispatcher is given the families.
        m_families.freeze();
        config::PermissionTable table;
        config::Grant grant;
        grant.window_patterns.push_back(*GlobPattern::compile("main"));
        table.allowed["plugin:window|title"] = {grant};
        m_dispatcher.emplace(kKey, *Url::parse("https://studio.corvanta.app/?v=3"), std::move(table),
                             m_families, [] {});
    }
    // Returns every script the message led to, in order, so a test can also tell that there was
    // none.
    std::vector<std::string> serve(const std::string& body, const std::string& frame) {
        std::vector<std::string> scripts;
        serve_fallback_message(body, frame, Caller{1, "main", 1, "main"}, *m_dispatcher,
                               [&](std::string s) { scripts.push_back(std::move(s)); });
        return scripts;
    }
    FamilyRegistry m_families;
    std::optional<Dispatcher> m_dispatcher;
};

TEST_F(FallbackServe, AnswersThroughScripts) {
    std::string call =
        R"({"cmd":"plugin:window|title","callback":3,"error":4,"payload":{},"__NUVET_INVOKE_KEY__":")" +
        std::string(kKey) + "\"}";
    EXPECT_EQ(serve(call, "https://studio.corvanta.app/deep/page?v=3"),
              std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(3, \"title\")"});
    // The same text sent from another frame is refused, because the caller's origin is taken from
    // the frame's address. The refusal goes to callback 4, the envelope's `error` id.
    EXPECT_EQ(
        serve(call, "https://elsewhere.example/"),
        std::vector<std::string>{
            "window.__NUVET_INTERNALS__.runCallback(4, \"Command plugin:window|title not allowed by ACL\")"});
    // With unreadable text there is no callback id to answer to, so the message goes to the page's
    // console.
    EXPECT_EQ(
        serve("{", "https://studio.corvanta.app/"),
        std::vector<std::string>{"console.error(\"syntax error while parsing object key - unexpected end of "
                                 "input; expected string literal at line 1 column 1\")"});
    std::string wrong_key =
        R"({"cmd":"plugin:window|title","callback":3,"error":4,"payload":{},"__NUVET_INVOKE_KEY__":"x"})";
    EXPECT_TRUE(serve(wrong_key, "https://studio.corvanta.app/").empty());
}

} // namespace
