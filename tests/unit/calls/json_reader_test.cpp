// The reader of page JSON: members in the page's order, a key given twice in one object refused
// with its place, the nesting bound, and no quadratic cost for objects of many keys.
#include <gtest/gtest.h>

#include <string>

#include "calls/json_reader.hpp"

namespace {

using namespace corvanta;
using corvanta::calls::read_json;

TEST(JsonReader, KeepsMembersInThePagesOrder) {
    // The text has no whitespace, so a compact dump must give it back byte for byte. With "z"
    // ahead of "a", a container that sorts its keys would fail here.
    const std::string text = R"({"z":1,"a":{"y":[true,null],"b":"x"},"m":[{"k":1.5,"c":-2}],"e":{}})";
    auto value = read_json(text);
    ASSERT_TRUE(value.ok()) << value.error().message;
    EXPECT_EQ(value->dump(), text);
}

struct Refusal {
    std::string text;
    std::string message;
};

TEST(JsonReader, RefusesAKeyGivenTwiceInOneObject) {
    std::string many = "{";
    // The object stays open after 40 members, so a case can append the repeated key and close it.
    for (int i = 0; i < 40; ++i)
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    for (const auto& c : std::vector<Refusal>{
             {R"({"a":1,"a":2})", "duplicate key `a` at line 1 column 10"},
             {"{\"o\":{\"k\":1,\n\"k\":2}}", "duplicate key `k` at line 2 column 3"},
             {R"({"a":1,"\u0061":2})", "duplicate key `a` at line 1 column 15"},
             {R"({"a":null,"b":[],"a":{}})", "duplicate key `a` at line 1 column 20"},
             {many + "\"k39\":0}", "duplicate key `k39` at line 1 column " + std::to_string(many.size() + 5)},
             {many + "\"k3\":0}", "duplicate key `k3` at line 1 column " + std::to_string(many.size() + 4)},
         }) {
        auto value = read_json(c.text);
        ASSERT_FALSE(value.ok()) << c.text;
        EXPECT_EQ(value.error().message, c.message) << c.text;
    }
    // Keys clash only within one object and only on an exact match, so letter case or a trailing
    // space makes a different key.
    for (const char* fine : {R"([{"a":1},{"a":2}])", R"({"a":{"a":1}})", R"({"a":1,"A":2,"a ":3})"})
        EXPECT_TRUE(read_json(fine).ok()) << fine;
}

TEST(JsonReader, BoundsTheNesting) {
    auto nested = [](int depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(read_json(nested(128, '[', ']')).ok());
    std::string objects;
    for (int i = 0; i < 129; ++i)
        objects += "{\"a\":";
    // Each level opens with five characters, so the 129th brace, the first past the bound, stands
    // at column 5 * 128 + 1 = 641.
    auto deep = read_json(objects + "1" + std::string(129, '}'));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().message,
              "recursion limit exceeded at line 1 column " + std::to_string(5 * 128 + 1));
    auto arrays = read_json(nested(129, '[', ']'));
    ASSERT_FALSE(arrays.ok());
    EXPECT_EQ(arrays.error().message, "recursion limit exceeded at line 1 column 129");
}

// Quadratic key checks would take minutes here and hit the test's time limit.
TEST(JsonReader, ReadsAnObjectOfManyKeys) {
    // The closing brace is left off so that the same text can end either cleanly or with a
    // repeated key.
    std::string text = "{";
    for (int i = 0; i < 200000; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    auto value = read_json(text + "}");
    ASSERT_TRUE(value.ok()) << value.error().message;
    EXPECT_EQ(value->size(), 200000u);
    EXPECT_EQ(value->begin().key(), "0");
    auto repeated = read_json(text + ",\"100\":0}");
    ASSERT_FALSE(repeated.ok());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the column open.
    EXPECT_EQ(repeated.error().message.rfind("duplicate key `100` at line 1 column ", 0), 0u);
}

} // namespace
