// The one typed reader: how values are described, integer ranges, and members read by name.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/json_read.hpp"

namespace {

using namespace corvanta;

TEST(JsonRead, DescribesWhatItFound) {
    std::vector<std::pair<Json, std::string>> cases = {
        {Json(), "null"},
        {Json(true), "boolean `true`"},
        {Json(-7), "integer `-7`"},
        {Json(18446744073709551615ull), "integer `18446744073709551615`"},
        {Json(1.5), "floating point `1.5`"},
        {Json(std::numeric_limits<double>::infinity()), "floating point `inf`"},
        {Json("q\"\\\n\x01\xc3\xa9"), "string \"q\\\"\\\\\\n\\u{1}\xc3\xa9\""},
        {Json::object(), "map"},
        {Json::array(), "sequence"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(json::describe(value), text) << value.dump();
}

struct IntegerCase {
    std::string input;
    std::string expected; // the value read, or the error
};

// Gives the value or the error message as one string, so success and failure can be compared in
// the same way.
template <typename T> std::string outcome(Result<T> r) {
    return r.ok() ? std::to_string(*r) : r.error().message;
}

TEST(JsonRead, ChecksIntegerRanges) {
    // Parses the text first, so the number's kind, integer or floating point, is decided by the
    // JSON parser as in real input.
    auto read = [](const std::string& text, auto reader) { return outcome(reader(Json::parse(text))); };
    EXPECT_EQ(read("255", json::read_u8), "255");
    // One past the top of the range. A plain cast would turn 256 into 0, so the check has to come
    // before narrowing.
    EXPECT_EQ(read("256", json::read_u8), "invalid value: integer `256`, expected u8");
    EXPECT_EQ(read("-1", json::read_u8), "invalid value: integer `-1`, expected u8");
    EXPECT_EQ(read("-2147483648", json::read_i32), "-2147483648");
    EXPECT_EQ(read("-2147483649", json::read_i32), "invalid value: integer `-2147483649`, expected i32");
    EXPECT_EQ(read("2147483647", json::read_i32), "2147483647");
    EXPECT_EQ(read("4294967295", json::read_u32), "4294967295");
    EXPECT_EQ(read("4294967296", json::read_u32), "invalid value: integer `4294967296`, expected u32");
    // The lowest signed 64-bit value must be refused as negative and not wrap round to a large
    // positive number.
    EXPECT_EQ(read("-9223372036854775808", json::read_u64),
              "invalid value: integer `-9223372036854775808`, expected u64");
    // A whole number written with a fraction is still the wrong type, which is a different error
    // from an integer out of range.
    EXPECT_EQ(read("2.0", json::read_u32), "invalid type: floating point `2.0`, expected u32");
    EXPECT_EQ(read("\"1\"", json::read_i32), "invalid type: string \"1\", expected i32");
}

TEST(JsonRead, NamesUnknownVariants) {
    // The wording depends on how many names there are: one stands alone, two are joined by "or",
    // and three or more are listed after "one of".
    EXPECT_EQ(json::unknown_variant("x", {"a"}).message, "unknown variant `x`, expected `a`");
    EXPECT_EQ(json::unknown_variant("x", {"a", "b"}).message, "unknown variant `x`, expected `a` or `b`");
    EXPECT_EQ(json::unknown_variant("x", {"a", "b", "c"}).message,
              "unknown variant `x`, expected one of `a`, `b`, `c`");
}

TEST(JsonRead, ReadsMembersByName) {
    auto object = Json::parse(R"({"n": 3, "s": "x", "z": null})");
    json::MemberReader members(object);
    EXPECT_EQ(outcome(members.required<std::uint32_t>("n", json::read_u32)), "3");
    // Names are case-sensitive: "n" is there but "N" is missing.
    EXPECT_EQ(members.required<std::uint32_t>("N", json::read_u32).error().message, "missing field `N`");
    EXPECT_EQ(members.required<std::uint32_t>("s", json::read_u32).error().message,
              "invalid type: string \"x\", expected u32");
    // For a required member a null counts as present with the wrong type, not as missing.
    EXPECT_EQ(members.required<std::string>("z", json::read_string).error().message,
              "invalid type: null, expected a string");
    // For an optional member, null and absent mean the same: success without a value.
    for (const char* absent : {"z", "missing"}) {
        auto r = members.optional<std::string>(absent, json::read_string);
        ASSERT_TRUE(r.ok()) << absent;
        EXPECT_FALSE(r->has_value()) << absent;
    }
    // Optional covers absence only; a value of the wrong type is still an error.
    EXPECT_EQ(members.optional<bool>("s", json::read_bool).error().message,
              "invalid type: string \"x\", expected a boolean");
    // Anything but an object has no members.
    auto array = Json::parse(R"([["n", 3]])");
    EXPECT_EQ(json::MemberReader(array).required<Json>("n", json::read_any).error().message,
              "missing field `n`");
}

// A record read from a map or a sequence: which fields were read, in which order, or the error.
std::string read_point(const std::string& text) {
    // The false marks `label` as not required; `x` keeps the default and must be there.
    const json::RecordField fields[] = {{"x"}, {"label", false}};
    std::string seen;
    // The callback receives the index into `fields`, not the position in the input, so `seen`
    // records the order in which the reader delivers the fields.
    auto status = json::read_record(Json::parse(text), "struct Point", fields,
                                    [&](std::size_t i, const Json& v) -> Status {
                                        // Returns early on a bad integer, before the key is added
                                        // to `seen`, and `read_record` hands that error back to
                                        // its caller.
                                        if (i == 0)
                                            TRY(json::read_i32(v));
                                        seen += std::string(fields[i].key) + " ";
                                        return {};
                                    });
    return status.ok() ? seen : status.error().message;
}

TEST(JsonRead, ReadsRecordsFromMapsAndSequences) {
    // A map is read in the order of its members, so label comes before x, and the unknown "other"
    // is skipped.
    EXPECT_EQ(read_point(R"({"label": "a", "x": 1, "other": 2})"), "label x ");
    // A null in an optional field is passed over without calling the callback.
    EXPECT_EQ(read_point(R"({"x": 1, "label": null})"), "x ");
    EXPECT_EQ(read_point(R"({"label": "a"})"), "missing field `x`");
    EXPECT_EQ(read_point(R"({"label": "a", "x": "1"})"), "invalid type: string \"1\", expected i32");
    // A sequence has no names, so values are matched to fields by position.
    EXPECT_EQ(read_point(R"([1, "a"])"), "x label ");
    EXPECT_EQ(read_point(R"([1, null])"), "x ");
    // A sequence needs its full length even where the last field is optional; a null has to hold
    // the place, as in the case above.
    EXPECT_EQ(read_point(R"([1])"), "invalid length 1, expected struct Point with 2 elements");
    EXPECT_EQ(read_point(R"([1, null, 3])"), "invalid length 3, expected fewer elements in array");
    EXPECT_EQ(read_point("true"), "invalid type: boolean `true`, expected struct Point");
}

TEST(JsonRead, ReadsNamedVariants) {
    constexpr std::string_view names[] = {"One", "Two"};
    auto variant = [&](const std::string& text) {
        auto value = Json::parse(text); // the content points into it
        auto r = json::read_variant(value, names);
        // Prints the index of the name, then the content if there is any: "Two" gives "1", and One
        // with [1] gives "0 [1]".
        return r.ok() ? std::to_string(r->index) + (r->content ? " " + r->content->dump() : "")
                      : r.error().message;
    };
    EXPECT_EQ(variant(R"("Two")"), "1");
    EXPECT_EQ(variant(R"({"One": [1]})"), "0 [1]");
    EXPECT_EQ(variant(R"("one")"), "unknown variant `one`, expected `One` or `Two`");
    // With two keys there is no telling which variant is meant, so the map is refused even though
    // both names are known.
    EXPECT_EQ(variant(R"({"One": 1, "Two": 2})"), "invalid value: map, expected map with a single key");
    EXPECT_EQ(variant("[]"), "invalid type: sequence, expected string or map");
    // A bare string names a variant without content, which a newtype variant requires.
    EXPECT_EQ(json::read_newtype_variant(Json("One"), names).error().message,
              "invalid type: unit variant, expected newtype variant");
    // The map form is accepted for a unit variant as long as its content is null. A 0 is content,
    // so the next case fails.
    EXPECT_EQ(*json::read_unit_variant(Json::parse(R"({"Two": null})"), names), 1u);
    EXPECT_EQ(json::read_unit_variant(Json::parse(R"({"Two": 0})"), names).error().message,
              "invalid type: integer `0`, expected unit");
}

} // namespace
