/*
 * Renders the scripts a page starts with and those evaluated in it later, and compares their text,
 * order and frame flags with fixed expectations. No script is run here; the checks are on strings.
 * options() renders the invoke and family scripts first, since build_page_scripts takes them as
 * finished text, and the tests then look at entries by position. Entry 4 matters most: it changes
 * with the settings and holds the registration key that listen scripts must repeat.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "page_scripts/page_scripts.hpp"
#include "page_scripts/script_source.hpp"

using namespace corvanta;
using namespace corvanta::page_scripts;

namespace {

constexpr const char* kKey = "Tst.Key:9+=^!/*?&<>@";

PageScriptOptions options() {
    // These options give eight entries: five that come first (0 to 4), the two families at 5 and
    // 6, and the extra script at 7.
    PageScriptOptions o;
    o.window_label = "main";
    o.webview_label = "main";
    o.invoke_script = render_invoke_script(kKey).value();
    o.family_scripts = {family_script(Family::Path).value(), family_script(Family::Event).value()};
    // The false becomes main_frame_only of the built entry, which makes this the one script not
    // limited to the main frame.
    o.extra_scripts = {{"extra()", false}};
    return o;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The registration key a rendered listen script carries.
std::string listen_key(const std::string& script) {
    // The pattern is anchored at the start and the capture ends at the next double quote. A script
    // of another form gives an empty string, which the caller's length check catches.
    std::smatch match;
    const std::regex form(R"re(^window\.__NUVET_INTERNALS__\.registerListener\("([^"]*)", )re");
    return std::regex_search(script, match, form) ? match[1].str() : std::string();
}

} // namespace

TEST(ScriptSource, EveryScriptIsEmbedded) {
    for (const ScriptName name : kAllScriptNames)
        EXPECT_FALSE(script_source(name).empty()) << script_file_name(name);
}

TEST(PageScripts, InvokeScriptCarriesTheKeyAndNoPlaceholder) {
    const auto script = render_invoke_script(kKey);
    ASSERT_TRUE(script.ok()) << script.error().message;
    // Values arrive as JSON text inside a single-quoted JSON.parse argument, so a string keeps its
    // own double quotes within the single ones.
    EXPECT_TRUE(contains(*script, R"(JSON.parse('"Tst.Key:9+=^!/*?&<>@"'))"));
    EXPECT_TRUE(contains(*script, R"(JSON.parse('"plugin:__NUVET_CHANNEL__|fetch"'))"));
    EXPECT_TRUE(contains(*script, R"(JSON.parse('"macos"'))"));
    EXPECT_FALSE(contains(*script, "__TEMPLATE_"));
}

TEST(PageScripts, OrderAndFlags) {
    const auto scripts = build_page_scripts(options());
    ASSERT_TRUE(scripts.ok()) << scripts.error().message;
    ASSERT_EQ(scripts->size(), 8u);
    EXPECT_EQ((*scripts)[0].source, script_source(ScriptName::IpcPort));
    EXPECT_EQ((*scripts)[1].source, script_source(ScriptName::Bootstrap));
    EXPECT_EQ((*scripts)[2].source, options().invoke_script);
    EXPECT_TRUE(contains((*scripts)[3].source, "'metadata'"));
    EXPECT_TRUE(contains((*scripts)[4].source, "brownfield"));
    // build_page_scripts adds the function wrapper, which keeps a family's top-level declarations
    // out of the page's global scope. The extra script at 7 is passed on without one.
    EXPECT_EQ((*scripts)[5].source, "(function () { " + family_script(Family::Path).value() + " })();");
    EXPECT_EQ((*scripts)[7].source, "extra()");
    for (std::size_t i = 0; i < scripts->size(); ++i) {
        EXPECT_EQ((*scripts)[i].main_frame_only, i != 7) << i;
        EXPECT_FALSE(contains((*scripts)[i].source, "__TEMPLATE_")) << i;
    }
}

TEST(PageScripts, SettingsChangeTheBundleAndTheTail) {
    auto o = options();
    o.freeze_prototype = true;
    o.zoom_hotkeys = true;
    o.use_https_scheme = true;
    const auto scripts = build_page_scripts(o);
    ASSERT_TRUE(scripts.ok());
    // The zoom script adds one entry at the end, 8 + 1 = 9. The other two settings change the text
    // of entry 4 and leave the count alone.
    ASSERT_EQ(scripts->size(), 9u);
    EXPECT_TRUE(contains((*scripts)[4].source, "Object.freeze(Object.prototype);"));
    EXPECT_TRUE(contains((*scripts)[4].source, R"(JSON.parse('"https"'))"));
    EXPECT_TRUE(contains(scripts->back().source, "set_webview_zoom"));
    EXPECT_TRUE(scripts->back().main_frame_only);

    // The same checks on the default options show that the settings bring in these texts, and that
    // the scheme is http unless https is asked for.
    const auto plain = build_page_scripts(options());
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(contains((*plain)[4].source, "Object.freeze(Object.prototype)"));
    EXPECT_TRUE(contains((*plain)[4].source, R"(JSON.parse('"http"'))"));
}

// Every renderer with the values its callers give: each template and its values agree, so nothing
// renders empty or with a placeholder left in it.
TEST(PageScripts, EveryRendererFillsItsTemplate) {
    const std::uint32_t ids[] = {1};
    const std::uint8_t bytes[] = {1, 2};
    // Each call is wrapped in a function so that rendering happens inside the loop, where a
    // failure is reported under its name. The lambdas that use `ids` or `bytes` hold references,
    // so they must run within this test.
    const std::vector<std::pair<const char*, std::function<Result<std::string>()>>> renderers = {
        {"invoke", [] { return render_invoke_script(kKey); }},
        {"path", [] { return family_script(Family::Path); }},
        {"event", [] { return family_script(Family::Event); }},
        {"window", [] { return family_script(Family::Window); }},
        {"webview", [] { return family_script(Family::Webview); }},
        {"listen", [] { return render_listen_script("e", 1, R"({"kind":"Any"})", 2); }},
        {"emit", [&] { return render_emit_script(kListenersFunctionName, "e", "null", ids); }},
        {"run callback", [] { return render_run_callback_script(1, "null"); }},
        {"answer", [] { return render_answer_script(1, "null"); }},
        {"channel message", [] { return render_channel_message_script(1, "1", 0); }},
        {"channel bytes", [&] { return render_channel_bytes_script(1, bytes, 0); }},
        {"channel end", [] { return render_channel_end_script(1, 0); }},
        {"channel fetch", [] { return render_channel_fetch_script(1, 2, 0); }},
    };
    for (const auto& [name, render] : renderers) {
        const auto script = render();
        ASSERT_TRUE(script.ok()) << name << ": " << script.error().message;
        EXPECT_FALSE(script->empty()) << name;
        EXPECT_FALSE(contains(*script, "__TEMPLATE_")) << name;
        EXPECT_NE(script->back(), '\n') << name;
    }
}

TEST(PageScripts, EvaluatedScriptTexts) {
    const std::uint32_t ids[] = {3, 4};
    // The payload goes in as a script literal, not as a quoted string. The `fn &&` guard makes the
    // script do nothing in a page where the function is not defined.
    EXPECT_EQ(render_emit_script(kListenersFunctionName, "nuvet://resize", R"({"width":1})", ids).value(),
              "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
              "fn({event: 'nuvet://resize', payload: {\"width\":1}}, [3,4]) })()");
    // An empty payload is written as null and an empty id list as [], so the call stays valid
    // script.
    EXPECT_EQ(render_emit_script("f", "e", "", {}).value(),
              "(function () { const fn = window['f']; fn && fn({event: 'e', "
              "payload: null}, []) })()");
    EXPECT_EQ(render_run_callback_script(12, "\"x\"").value(),
              "window.__NUVET_INTERNALS__.runCallback(12, \"x\")");
    EXPECT_EQ(render_channel_end_script(5, 2).value(),
              "window.__NUVET_INTERNALS__.runCallback(5, {end: true, index: 2})");
    EXPECT_EQ(render_channel_message_script(5, R"({"id":"quit"})", 0).value(),
              "window.__NUVET_INTERNALS__.runCallback(5, {message: {\"id\":\"quit\"}, index: 0})");
    // Bytes are written as unsigned decimals, and `.buffer` hands the callback an ArrayBuffer
    // instead of the typed array.
    EXPECT_EQ(
        render_channel_bytes_script(5, std::vector<std::uint8_t>{0, 255}, 1).value(),
        "window.__NUVET_INTERNALS__.runCallback(5, {message: new Uint8Array([0,255]).buffer, index: 1})");
}

// The listen script hands its values over as literals (page script may have replaced JSON.parse by
// then), with the run's registration key, which the core bundle holds too.
TEST(PageScripts, ListenScriptCarriesTheRegistrationKey) {
    // The spaces in the handler's JSON are there on purpose: the expected text has none, so the
    // value is written out anew, not copied. The apostrophe needs no escape because the name is in
    // double quotes.
    const auto listen = render_listen_script("it's", 7, R"( {"kind" : "Any"} )", 99);
    ASSERT_TRUE(listen.ok()) << listen.error().message;
    const std::string key = listen_key(*listen);
    ASSERT_EQ(key.size(), 20u) << *listen;
    EXPECT_EQ(*listen, "window.__NUVET_INTERNALS__.registerListener(\"" + key +
                           R"(", "it's", 7, {"kind":"Any"}, 99))");
    // A second script with other arguments carries the same key, so listeners added later still
    // match the one in the core bundle. It is a different key from the invoke key.
    EXPECT_EQ(listen_key(render_listen_script("other", 8, "{}", 1).value()), key);
    EXPECT_NE(key, kKey);

    const auto scripts = build_page_scripts(options());
    ASSERT_TRUE(scripts.ok());
    EXPECT_TRUE(contains((*scripts)[4].source, R"(JSON.parse('")" + key + R"("'))"));
    // The key may appear in the core bundle alone; a copy in another entry fails here.
    for (std::size_t i = 0; i < scripts->size(); ++i) {
        if (i != 4) {
            EXPECT_FALSE(contains((*scripts)[i].source, key)) << i;
        }
    }
}

TEST(PageScripts, RefusesWhatWouldRenderNoValue) {
    // JSON cut off after the colon is refused, and so is an empty text. The callback, answer and
    // message renderers below treat empty as an error too, unlike render_emit_script, which writes
    // null.
    EXPECT_FALSE(render_listen_script("e", 1, "{\"kind\":", 2).ok());
    EXPECT_FALSE(render_listen_script("e", 1, "", 2).ok());
    EXPECT_FALSE(render_run_callback_script(1, "").ok());
    EXPECT_FALSE(render_answer_script(1, "").ok());
    EXPECT_FALSE(render_channel_message_script(1, "", 0).ok());
}

// Long objects and arrays go through JSON.parse('…') with backslashes and apostrophes escaped;
// short texts and long strings stay literals.
TEST(PageScripts, AnswerSwitchesToJsonParseAboveTheThreshold) {
    // The fixed characters around the filler number 8, six before and two after, so the text is
    // exactly n long. n must be at least 8, or the unsigned subtraction wraps.
    const auto object_of_size = [](std::size_t n) { return R"({"a":")" + std::string(n - 8, 'x') + "\"}"; };
    std::string escaped = R"(JSON.parse('{"q":")";
    // Each of the 11000 apostrophes gains a backslash, and the two backslashes that follow them in
    // the input become four.
    for (int i = 0; i < 11000; ++i)
        escaped += "\\'";
    escaped += R"(\\\\"}'))";
    // The first two rows sit on either side of the limit: an object of 10240 characters stays a
    // literal and one of 10241 is parsed. At 20002 characters the array is parsed, while the
    // string of the same length stays a literal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {object_of_size(10240), object_of_size(10240)},
        {object_of_size(10241), "JSON.parse('" + object_of_size(10241) + "')"},
        {"[" + std::string(20000, '1') + "]", "JSON.parse('[" + std::string(20000, '1') + "]')"},
        {"\"" + std::string(20000, 'z') + "\"", "\"" + std::string(20000, 'z') + "\""},
        {R"({"q":")" + std::string(11000, '\'') + R"(\\"})", escaped},
    };
    for (const auto& [json, expression] : cases) {
        const auto script = render_answer_script(5, json);
        ASSERT_TRUE(script.ok());
        EXPECT_EQ(*script, "window.__NUVET_INTERNALS__.runCallback(5, " + expression + ")") << json.size();
    }
}
