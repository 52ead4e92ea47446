// Call messages on WebKitGTK: the web process extension that names each sender and keeps
// keyless, oversized and non-string posts from crossing.

#include "gtk/gtk_fixture.hpp"
#include "platform/gtk/web_extension/envelope_key.hpp"

namespace corvanta::native::conformance {
namespace {

// Whether a call message carries the key is judged at its top level only, before it leaves the
// web process.
TEST(EnvelopeKey, OnlyTheTopLevelKeyMemberCounts) {
    const std::string key = k_key;
    const std::string member = "\"__NUVET_INVOKE_KEY__\":";
    const std::string right = member + nlohmann::json(key).dump();
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"key alone", "{" + right + "}", true},
        {"key after other members", "{\"cmd\":\"x\",\"payload\":{\"a\":[1,{\"b\":null}]}," + right + "}",
         true},
        {"key after deep nesting", "{\"a\":" + deep + "," + right + "}", true},
        {"escaped member name and value", "{\"\\u005f_NUVET_INVOKE_KEY__\":\"Tst.Key:9+=^!\\/*?&<>\\u0040\"}",
         true},
        {"what follows the key is the core's to judge", "{" + right + ",]", true},
        {"key only inside a member", "{\"payload\":{" + right + "}}", false},
        {"no key", "{\"cmd\":\"x\"}", false},
        {"wrong key", "{" + member + "\"Tst.Key:9+=^!/*?&<>!\"}", false},
        {"key prefix", "{" + member + "\"Tst.Key:9+=^!/*?&<>\"}", false},
        {"key plus more", "{" + member + "\"Tst.Key:9+=^!/*?&<>@@\"}", false},
        {"empty key", "{" + member + "\"\"}", false},
        {"key in an array", "{" + member + "[" + nlohmann::json(key).dump() + "]}", false},
        {"key as an object", "{" + member + "{\"k\":" + nlohmann::json(key).dump() + "}}", false},
        {"null key", "{" + member + "null}", false},
        {"first of two key members wrong", "{" + member + "\"x\"," + right + "}", false},
        {"top level is an array",
         "[" + nlohmann::json("__NUVET_INVOKE_KEY__").dump() + "," + nlohmann::json(key).dump() + "]", false},
        {"top level is the key string", nlohmann::json(key).dump(), false},
        {"malformed before the key", "{\"a\":1 " + right + "}", false},
        {"deep nesting, no key", "{\"a\":" + std::string(100000, '['), false},
        {"empty text", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_extension::carries_invoke_key(c.text, key), c.accepted) << c.name;
    EXPECT_FALSE(web_extension::carries_invoke_key("{\"__NUVET_INVOKE_KEY__\":\"\"}", ""))
        << "a run without a key lets nothing through";
}

// A srcdoc iframe has no address of its own: its posts name "about:srcdoc", not the main
// frame's, and still the main frame's document.
TEST_F(GtkTest, SrcdocFramesPostAsAboutSrcdoc) {
    std::string inner = "<script>" + post("'srcdoc'") + "</script>";
    std::string attribute;
    for (char c : inner)
        attribute += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    recorder.pages["top"] = "<iframe srcdoc=\"" + attribute + "\"></iframe>";
    open("top");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("srcdoc"); }));
    ASSERT_EQ(recorder.documents.size(), 1u);
    const Message& message = *recorder.message("srcdoc");
    EXPECT_EQ(message.facts.frame_url, "about:srcdoc");
    EXPECT_FALSE(message.facts.main_frame);
    EXPECT_EQ(message.facts.document, recorder.documents[0].first);
}

// While a load the shell started is pending, WebKitGTK's address of the view is already the new
// one; a message the old document posts then still names the old document.
TEST_F(GtkTest, FrameFactsStayTheOldDocumentsWhileTheShellsLoadIsPending) {
    recorder.held_pages.insert("next");
    recorder.pages["first"] = "<script>" + post("'ready'") + "</script>";
    open("first");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
    // A load the shell starts (as the core's navigation does) moves the address at once.
    webkit_web_view_load_uri(view(), "nuvet://localhost/next");
    ASSERT_STREQ(webkit_web_view_get_uri(view()), "nuvet://localhost/next") << "the trap is not live";
    backend->evaluate_script(7, shown(), post("'late'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("late"); }));
    ASSERT_STREQ(webkit_web_view_get_uri(view()), "nuvet://localhost/next");
    const Message& late = *recorder.message("late");
    EXPECT_EQ(late.facts.frame_url, "nuvet://localhost/first");
    EXPECT_TRUE(late.facts.main_frame);
    ASSERT_EQ(recorder.documents.size(), 1u);
    EXPECT_EQ(late.facts.document, recorder.documents[0].first);
}

// A message without the run's key, or over the size cap, never crosses; the view only learns that
// one was dropped.
TEST_F(GtkTest, KeylessAndOversizedMessagesAreRefusedInTheWebProcess) {
    const std::string post_text = "window.__NUVET_IPC_POST__(";
    const std::string big = "'x'.repeat(" + std::to_string(k_cap) + ")";
    std::vector<std::string> refused = {
        "'not json'",
        "JSON.stringify({m: 'no key'})",
        "JSON.stringify({__NUVET_INVOKE_KEY__: 'made-up', m: 'wrong key'})",
        "JSON.stringify({payload: {__NUVET_INVOKE_KEY__: '" + std::string(k_key) + "'}, m: 'nested key'})",
        "JSON.stringify({__NUVET_INVOKE_KEY__: '" + std::string(k_key) + "', m: " + big + "})",
    };
    std::string script = "<script>";
    for (const std::string& text : refused)
        script += post_text + text + ");";
    script += "setTimeout(() => " + post("'done'") + ", 100);</script>";
    recorder.pages["page"] = script;
    // The same from a frame of another origin, which has the function too.
    recorder.pages["page"] += "<iframe src='nuvet://127.0.0.1/frame'></iframe>";
    recorder.pages["frame"] = "<script>" + post_text + "JSON.stringify({m: 'frame without key'}));</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("done") && recorder.refused >= 6; }));
    EXPECT_EQ(recorder.refused, 6);
    ASSERT_EQ(recorder.messages.size(), 1u) << recorder.messages[0].text;
    // Just under the cap passes: the limit is on the whole text.
    recorder.messages.clear();
    std::string fits = "'x'.repeat(" + std::to_string(k_cap - 100) + ")";
    backend->evaluate_script(7, shown(),
                             post_text + "(() => { const t = JSON.stringify({__NUVET_INVOKE_KEY__: '" +
                                 k_key + "', m: 'fits', pad: " + fits + "}); return t + ' '.repeat(" +
                                 std::to_string(k_cap) + " - t.length); })())");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("fits"); }));
    EXPECT_EQ(recorder.message("fits")->facts.body.size(), k_cap);
}

// Only a string is a message; anything else is ignored without running page code (no toString,
// no getters) and without a refusal.
TEST_F(GtkTest, NonStringPostsAreIgnoredWithoutRunningPageCode) {
    recorder.pages["page"] =
        "<script>const f = window.__NUVET_IPC_POST__;"
        "const sneaky = {toString() { " +
        post("'toString ran'") +
        "; return '{}'; }};"
        "Object.defineProperty(sneaky, 'length', {get() { " +
        post("'getter ran'") +
        "; return 1; }});"
        "f(); f(42); f(null); f(sneaky); f([sneaky]); f(new String('boxed'));"
        "f = null;</script><script>" +
        post("'done:' + Object.getOwnPropertyDescriptor(window, '__NUVET_IPC_POST__').writable + ',' + "
             "Object.getOwnPropertyDescriptor(window, '__NUVET_IPC_POST__').configurable + ',' + "
             "Object.keys(window).includes('__NUVET_IPC_POST__') + ',' + "
             "(delete window.__NUVET_IPC_POST__)") +
        "</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.refused, 0);
    ASSERT_EQ(recorder.messages.size(), 1u) << recorder.messages[0].text;
    EXPECT_EQ(recorder.messages[0].text, "done:false,false,false,false");
}

} // namespace
} // namespace corvanta::native::conformance
