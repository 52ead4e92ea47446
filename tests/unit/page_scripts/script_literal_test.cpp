#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "page_scripts/page_scripts.hpp"
#include "page_scripts/script_literal.hpp"
#include "page_scripts/script_source.hpp"

using namespace corvanta::page_scripts;

namespace {

// A member named "__proto__" in a script literal sets the prototype; as a computed key it is an own
// member, as JSON.parse makes it. Escaped spellings of the name are the same name to script.
TEST(ScriptLiteral, PrototypeKeysBecomeComputedKeys) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"__proto__":{"polluted":true}})", R"({["__proto__"]:{"polluted":true}})"},
        {R"({"a":{"__proto__":null}})", R"({"a":{["__proto__"]:null}})"},
        {R"([{"__proto__":1},{"__proto__" : 2}])", R"([{["__proto__"]:1},{["__proto__"] : 2}])"},
        {R"({"\u005f_proto__":[]})", R"({["\u005f_proto__"]:[]})"},
        {R"({"__pr\u006fto__":{}})", R"({["__pr\u006fto__"]:{}})"},
        {"{\"__proto__\"\n\t:0}", "{[\"__proto__\"]\n\t:0}"},
        // Values and near names are left alone.
        {R"({"x":"__proto__"})", R"({"x":"__proto__"})"},
        {R"(["__proto__",{"k":"__proto__"}])", R"(["__proto__",{"k":"__proto__"}])"},
        {R"({"__proto__x":1,"_proto_":2,"__PROTO__":3})", R"({"__proto__x":1,"_proto_":2,"__PROTO__":3})"},
        {R"({"a\"__proto__":1})", R"({"a\"__proto__":1})"},
        {R"({"\\":"__proto__","q":"\":"})", R"({"\\":"__proto__","q":"\":"})"},
        {R"({"\u0041":"\u005f_proto__"})", R"({"\u0041":"\u005f_proto__"})"},
        // Script text inside strings stays inside them.
        {R"({"s":"</script><script>x()</script>","t":"${x()}`","u":"\u2028"})",
         R"({"s":"</script><script>x()</script>","t":"${x()}`","u":"\u2028"})"},
        {"1", "1"},
        {"\"__proto__\"", "\"__proto__\""},
        {"null", "null"},
    };
    for (const auto& [json, literal] : cases)
        EXPECT_EQ(script_literal(json), literal) << json;
}

// Every script that carries page data as a literal writes such a key as a computed key.
TEST(ScriptLiteral, DeliveredScriptsKeepPrototypeKeysAsMembers) {
    const std::string payload = R"({"__proto__":{"polluted":true},"n":1})";
    const std::string member = R"({["__proto__"]:{"polluted":true},"n":1})";
    const std::uint32_t ids[] = {7};
    EXPECT_EQ(render_emit_script(kListenersFunctionName, "studio/data", payload, ids).value(),
              "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
              "fn({event: 'studio/data', payload: " +
                  member + "}, [7]) })()");
    EXPECT_EQ(render_answer_script(3, payload).value(),
              "window.__NUVET_INTERNALS__.runCallback(3, " + member + ")");
    EXPECT_EQ(render_channel_message_script(4, payload, 2).value(),
              "window.__NUVET_INTERNALS__.runCallback(4, {message: " + member + ", index: 2})");
    // Past the JSON.parse threshold the text is parsed as JSON, which already makes a member.
    const std::string large = R"({"__proto__":")" + std::string(11000, 'x') + "\"}";
    EXPECT_EQ(render_answer_script(5, large).value(),
              "window.__NUVET_INTERNALS__.runCallback(5, JSON.parse('" + large + "'))");
}

} // namespace
