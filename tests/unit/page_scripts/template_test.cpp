/*
 * Checks how a JavaScript template is filled in and how values become JavaScript text. A
 * parameterised test renders a row's source with one shared set of values and compares the whole
 * output. Ordinary values pass through JSON and then a quoted `JSON.parse` argument, while raw
 * ones are pasted as they are. The remaining tests call the two lower steps, JSON text and the
 * `JSON.parse` wrapper, directly.
 */
#include <gtest/gtest.h>

#include "page_scripts/template.hpp"

using namespace corvanta::page_scripts;

struct RenderCase {
    const char* name;
    const char* source;
    const char* expected;
};

class TemplateRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(TemplateRender, ReplacesEveryPlaceholderOnce) {
    TemplateValues values;
    // Escaped twice: JSON turns the one backslash into two, and the quoted JavaScript literal
    // turns those into four. The apostrophe needs only the second step and becomes `\'`.
    values.value("text", "it's a \\ test")
        .value("number", 5)
        .value("object", corvanta::Json{{"k", "v"}})
        .raw("raw", "Object.freeze(x)")
        .raw("empty", "")
        .raw("loop", "__TEMPLATE_text__");
    const auto rendered = render_template(GetParam().source, values);
    ASSERT_TRUE(rendered.ok()) << rendered.error().message;
    EXPECT_EQ(*rendered, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateRender,
    ::testing::Values(
        RenderCase{"value_escapes", "a = __TEMPLATE_text__;", R"(a = JSON.parse('"it\'s a \\\\ test"');)"},
        RenderCase{"number", "__TEMPLATE_number__", "JSON.parse('5')"},
        RenderCase{"object", "f(__TEMPLATE_object__)", R"(f(JSON.parse('{"k":"v"}')))"},
        RenderCase{"raw_verbatim", "__TEMPLATE_raw__;__TEMPLATE_empty__;", "Object.freeze(x);;"},
        RenderCase{"inserted_text_not_rescanned", "__TEMPLATE_loop__", "__TEMPLATE_text__"},
        RenderCase{"not_a_placeholder", "__TEMPLATE_ __TEMPLATE_X__ __TEMPLATE_a_",
                   "__TEMPLATE_ __TEMPLATE_X__ __TEMPLATE_a_"},
        RenderCase{"adjacent", "__TEMPLATE_number____TEMPLATE_number__", "JSON.parse('5')JSON.parse('5')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateRender, MissingValueIsAnError) {
    // A value is present under another name, so the failure comes from the lookup of `invoke_key`,
    // and the message has to name it.
    const auto rendered = render_template("x = __TEMPLATE_invoke_key__;", TemplateValues().raw("other", ""));
    ASSERT_FALSE(rendered.ok());
    EXPECT_NE(rendered.error().message.find("invoke_key"), std::string::npos);
}

TEST(JsonParseExpression, EscapesBackslashApostropheAndLineBreaks) {
    // The input holds two backslashes and an apostrophe. Doubling gives four, and the apostrophe
    // brings its own, so five stand before it.
    EXPECT_EQ(json_parse_expression(R"({"a":"\\'"})"), R"(JSON.parse('{"a":"\\\\\'"}'))");
    // A raw line break would end a single-quoted literal with a syntax error, so each becomes a
    // two-character escape.
    EXPECT_EQ(json_parse_expression("[\n1\r]"), "JSON.parse('[\\n1\\r]')");
    // Invalid UTF-8 is replaced instead of throwing.
    EXPECT_EQ(json_text(corvanta::Json(std::string("\xff"))), "\"\xEF\xBF\xBD\"");
}

// Every answer's text (scheme body, fallback script, channel message) keeps the members in the
// order the command built them: a web-view reference is "window_label" then "label".
TEST(JsonText, KeepsTheMemberOrderItWasGiven) {
    // Sorted keys would put "label" first, so this pair tells insertion order from alphabetical
    // order.
    corvanta::Json reference{{"window_label", "main"}, {"label", "main"}};
    EXPECT_EQ(json_text(reference), R"({"window_label":"main","label":"main"})");
    corvanta::Json monitor{{"name", nullptr}, {"size", {{"width", 1}, {"height", 2}}}, {"scaleFactor", 2.0}};
    EXPECT_EQ(json_text(monitor), R"({"name":null,"size":{"width":1,"height":2},"scaleFactor":2.0})");
}
