/*
 * Checks how named arguments are read out of a call's body, and what the caller is told when one
 * can't be. One suite sends each payload through a small two-argument command and compares either
 * the resulting JSON text or the complete error message, prefix included. The other calls the JSON
 * converters directly, with no reader around them, so its expected errors hold only the detail
 * that follows that prefix. Both compare exact text, so a change of wording in the library has to
 * be made in these tables too.
 */
#include <gtest/gtest.h>

#include "calls/arguments.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::calls;

struct ArgumentCase {
    const char* payload; // JSON text, or nullptr for a raw-bytes body
    bool ok;
    const char* text; // the value read as JSON text, or the error message
};

// "unlisten"-like command: a required event id and an optional u32 delay.
Result<Json> read_unlisten(const CallBody& body) {
    ArgumentReader args("unlisten", body);
    // TRY leaves the function with the error when a read fails, so `delay` is not looked at once
    // `eventId` has failed. With `{"eventId": [], "delay": "x"}` the message is about the
    // sequence, not the string.
    auto id = TRY(args.required("eventId", json::read_u32));
    auto delay = TRY(args.optional("delay", json::read_u32));
    // A missing delay and a null one both come out of `optional` empty and are written as null,
    // which is why the first two cases expect the same text. A delay of the wrong type is still an
    // error.
    return Json{{"eventId", id}, {"delay", delay ? Json(*delay) : Json()}};
}

class ArgumentErrors : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentErrors, ExtractsOrExplains) {
    const auto& c = GetParam();
    // A null payload pointer picks a body of three raw bytes. It is not the same as the JSON text
    // `null`, which would go through the parser.
    CallBody body = c.payload ? CallBody(Json::parse(c.payload)) : CallBody(Bytes{1, 2, 3});
    auto result = read_unlisten(body);
    // Stops here on a mismatch, because the checks below read either the value or the error, and
    // the result holds just one of them.
    ASSERT_EQ(result.ok(), c.ok) << (result.ok() ? result->dump() : result.error().message);
    if (c.ok)
        EXPECT_EQ(result->dump(), c.text);
    else
        EXPECT_EQ(result.error().message, c.text);
}

// 4294967295 is the largest u32 and passes; 4294967296 is one more and fails as an invalid value,
// while 1.5 fails as an invalid type. Keys match by exact spelling, so `event_id` and `EventId`
// count as missing, and an array body gets the same missing-key message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentErrors,
    ::testing::Values(
        ArgumentCase{R"({"eventId": 7})", true, R"({"eventId":7,"delay":null})"},
        ArgumentCase{R"({"eventId": 7, "delay": null})", true, R"({"eventId":7,"delay":null})"},
        ArgumentCase{R"({"eventId": 4294967295, "delay": 3})", true, R"({"eventId":4294967295,"delay":3})"},
        ArgumentCase{
            nullptr, false,
            "invalid args `eventId` for command `unlisten`: command unlisten expected a value for key "
            "eventId but the IPC call used a bytes payload"},
        ArgumentCase{
            R"({})", false,
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        ArgumentCase{
            R"({"event_id": 7})", false,
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        ArgumentCase{
            R"({"EventId": 7})", false,
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        ArgumentCase{
            R"([7])", false,
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        ArgumentCase{R"({"eventId": null})", false,
                     "invalid args `eventId` for command `unlisten`: invalid type: null, expected u32"},
        ArgumentCase{
            R"({"eventId": "x"})", false,
            "invalid args `eventId` for command `unlisten`: invalid type: string \"x\", expected u32"},
        ArgumentCase{
            R"({"eventId": -1})", false,
            "invalid args `eventId` for command `unlisten`: invalid value: integer `-1`, expected u32"},
        ArgumentCase{R"({"eventId": 4294967296})", false,
                     "invalid args `eventId` for command `unlisten`: invalid value: integer `4294967296`, "
                     "expected u32"},
        ArgumentCase{R"({"eventId": 1.5})", false,
                     "invalid args `eventId` for command `unlisten`: invalid type: floating point `1.5`, "
                     "expected u32"},
        ArgumentCase{
            R"({"eventId": true})", false,
            "invalid args `eventId` for command `unlisten`: invalid type: boolean `true`, expected u32"},
        ArgumentCase{R"({"eventId": {}})", false,
                     "invalid args `eventId` for command `unlisten`: invalid type: map, expected u32"},
        // The first failing argument in declaration order decides.
        ArgumentCase{R"({"eventId": [], "delay": "x"})", false,
                     "invalid args `eventId` for command `unlisten`: invalid type: sequence, expected u32"},
        ArgumentCase{
            R"({"eventId": 1, "delay": "x"})", false,
            "invalid args `delay` for command `unlisten`: invalid type: string \"x\", expected u32"}));

struct TypedCase {
    std::function<Result<Json>(const Json&)> parse;
    const char* input;
    const char* expected; // JSON text of the value, or the error detail
};

template <typename T> std::function<Result<Json>(const Json&)> as_json(Result<T> (*parse)(const Json&)) {
    // The function pointer is captured by value, so the returned function stays usable after
    // `as_json` has returned.
    return [parse](const Json& v) -> Result<Json> {
        auto r = parse(v);
        if (!r.ok())
            return r.take_error();
        return Json(*r);
    };
}

TEST(ArgumentParsers, ConvertOrDescribe) {
    // The expected text is the converted value dumped again, not the input echoed: 3 read as f64
    // gives `3.0`. The integer rows sit on the edges: -2147483648 is the smallest i32, 2147483648
    // is one above the largest, and 18446744073709551615 is the largest u64.
    std::vector<TypedCase> cases = {
        {as_json(json::read_string), R"("a\"b")", R"("a\"b")"},
        {as_json(json::read_string), "5", "invalid type: integer `5`, expected a string"},
        {as_json(json::read_bool), "false", "false"},
        {as_json(json::read_bool), R"("true")", "invalid type: string \"true\", expected a boolean"},
        {as_json(json::read_i32), "-2147483648", "-2147483648"},
        {as_json(json::read_i32), "2147483648", "invalid value: integer `2147483648`, expected i32"},
        {as_json(json::read_u64), "18446744073709551615", "18446744073709551615"},
        {as_json(json::read_u64), "-1", "invalid value: integer `-1`, expected u64"},
        {as_json(json::read_f64), "3", "3.0"},
        {as_json(json::read_f64), "null", "invalid type: null, expected f64"},
        {as_json(json::read_any), R"({"a":[1]})", R"({"a":[1]})"},
    };
    for (const auto& c : cases) {
        auto r = c.parse(Json::parse(c.input));
        EXPECT_EQ(r.ok() ? r->dump() : r.error().message, c.expected) << c.input;
    }
}

} // namespace
