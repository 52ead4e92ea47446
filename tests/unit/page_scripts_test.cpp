/*
 * Checks the scripts that a web view is given at page load and the short ones evaluated later. The
 * page-load tests build a list from one common set of options and look at positions, flags and
 * telling fragments, because the order of the list is part of the contract. The later scripts are
 * mostly compared as whole text, since their arguments are pasted into JavaScript.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/page_scripts.hpp"
#include "bridge/script_source.hpp"

using namespace corvanta::bridge;

namespace {

// Returns a fresh object on each call, so a test can change its copy without touching another. Two
// family scripts and one extra script are what bring the list to eight entries.
PageScriptOptions options() {
    PageScriptOptions o;
    o.window_label = "main";
    o.webview_label = "main";
    o.invoke_script = render_invoke_script("Tst.Key:9+=^!/*?&<>@");
    o.family_scripts = {family_script(Family::Path), family_script(Family::Event)};
    // The false flag is the one that later shows up as `main_frame_only` being off for this
    // script.
    o.extra_scripts = {{"extra()", false}};
    return o;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ScriptSource, EveryScriptIsEmbedded) {
    for (const ScriptName name : kAllScriptNames)
        EXPECT_FALSE(script_source(name).empty()) << script_file_name(name);
}

TEST(PageScripts, InvokeScriptCarriesTheKeyAndNoPlaceholder) {
    const std::string script = render_invoke_script("Tst.Key:9+=^!/*?&<>@");
    // The key's punctuation must arrive unchanged: none of these characters needs escaping in JSON
    // or in a single-quoted literal.
    EXPECT_TRUE(contains(script, R"(JSON.parse('"Tst.Key:9+=^!/*?&<>@"'))"));
    EXPECT_TRUE(contains(script, R"(JSON.parse('"plugin:__NUVET_CHANNEL__|fetch"'))"));
    EXPECT_TRUE(contains(script, R"(JSON.parse('"macos"'))"));
    // A leftover marker would mean that the template names a value which the renderer did not
    // supply.
    EXPECT_FALSE(contains(script, "__TEMPLATE_"));
}

TEST(PageScripts, OrderAndFlags) {
    const auto scripts = build_page_scripts(options());
    ASSERT_TRUE(scripts.ok()) << scripts.error().message;
    // Five fixed scripts come first, then two family scripts, then the extra one: 5 + 2 + 1 = 8.
    ASSERT_EQ(scripts->size(), 8u);
    EXPECT_EQ((*scripts)[0].source, script_source(ScriptName::IpcPort));
    EXPECT_EQ((*scripts)[1].source, script_source(ScriptName::Bootstrap));
    EXPECT_EQ((*scripts)[2].source, options().invoke_script);
    EXPECT_TRUE(contains((*scripts)[3].source, "'metadata'"));
    EXPECT_TRUE(contains((*scripts)[4].source, "brownfield"));
    // Family scripts are wrapped in a function call of their own, which keeps their declarations
    // out of the page's global scope. The extra script at index 7 goes in unwrapped.
    EXPECT_EQ((*scripts)[5].source, "(function () { " + family_script(Family::Path) + " })();");
    EXPECT_EQ((*scripts)[7].source, "extra()");
    for (std::size_t i = 0; i < scripts->size(); ++i) {
        // Index 7 is the extra script, whose flag was given as false; the others are limited to
        // the main frame.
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
    // The zoom hotkeys add one script at the end. The other two settings change text inside the
    // bundle at index 4 and leave the count alone.
    ASSERT_EQ(scripts->size(), 9u);
    EXPECT_TRUE(contains((*scripts)[4].source, "Object.freeze(Object.prototype);"));
    EXPECT_TRUE(contains((*scripts)[4].source, R"(JSON.parse('"https"'))"));
    EXPECT_TRUE(contains(scripts->back().source, "set_webview_zoom"));
    EXPECT_TRUE(scripts->back().main_frame_only);

    // The same options without the three settings, to show that the fragments found above come
    // from the settings and are not fixed text.
    const auto plain = build_page_scripts(options());
    EXPECT_FALSE(contains((*plain)[4].source, "Object.freeze(Object.prototype)"));
    EXPECT_TRUE(contains((*plain)[4].source, R"(JSON.parse('"http"'))"));
}

TEST(PageScripts, EvaluatedScriptTexts) {
    const std::uint32_t ids[] = {3, 4};
    // The payload is JSON text pasted as a JavaScript expression, not a quoted string. The `fn &&`
    // guard makes the script do nothing on a page that has not registered the function.
    EXPECT_EQ(render_emit_script(kListenersFunctionName, "nuvet://resize", R"({"width":1})", ids),
              "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
              "fn({event: 'nuvet://resize', payload: {\"width\":1}}, [3,4]) })()");
    // An empty payload must become `null`, because `payload: }` would not parse. An empty id list
    // still gives `[]`.
    EXPECT_EQ(render_emit_script("f", "e", "", {}),
              "(function () { const fn = window['f']; fn && fn({event: 'e', "
              "payload: null}, []) })()");
    EXPECT_EQ(render_run_callback_script(12, "\"x\""), "window.__NUVET_INTERNALS__.runCallback(12, \"x\")");
    EXPECT_EQ(render_channel_end_script(5, 2),
              "window.__NUVET_INTERNALS__.runCallback(5, {end: true, index: 2})");
    // The apostrophe in the event name checks that it is escaped for the literal, and the target
    // must arrive as an object, not as a string holding JSON.
    const std::string listen = render_listen_script("it's", 7, R"({"kind":"Any"})", 99);
    EXPECT_TRUE(contains(listen, R"(JSON.parse('"it\'s"'))"));
    EXPECT_TRUE(contains(listen, R"(JSON.parse('{"kind":"Any"}'))"));
    EXPECT_FALSE(contains(listen, "__TEMPLATE_"));
}
