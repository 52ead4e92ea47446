// The "path" commands as a page calls them: argument names and their errors, the directory
// codes, and answers the page can always read.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "commands/path_family.hpp"

namespace {

using namespace corvanta;
using calls::Json;

// The environment lambda keeps `this` and reads `home` each time it is asked, so a test can change
// or clear the member after `family` is built and the next call sees it.
struct PathFamilyFixture : ::testing::Test {
    std::optional<std::string> home = "/Users/ana";

    // HOME is the only variable that can be found, and the second lambda, the other source of a
    // home, yields nothing. The last lambda supplies the working directory that `resolve` starts
    // from.
    commands::PathFamily family{
        commands::PathResolver(
            commands::PathInputs{[this](std::string_view name) -> std::optional<std::string> {
                                     return name == "HOME" ? home : std::nullopt;
                                 },
                                 [] { return std::optional<std::string>(); },
                                 "/Applications/Corvanta.app/Contents/MacOS/corvanta-studio",
                                 "com.corvanta.studio", "corvanta-studio"},
            commands::DirectoryLayout::MacOS),
        [] { return Result<std::string>(std::string("/work/here")); }};

    // The answer's value, or its error text in brackets.
    std::string call(const std::string& command, calls::CallBody body) {
        // Stays empty until the resolver runs, which tells an unanswered call from an error. The
        // resolver holds this local by reference, so a command called here must answer before
        // `call` returns.
        std::optional<calls::CallAnswer> answer;
        calls::Call c{{1, "main", 1, "main"},
                      command,
                      std::move(body),
                      {},
                      {},
                      calls::Resolver([&answer](calls::CallAnswer a) { answer = std::move(a); }),
                      true};
        // EXPECT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(family.commands().run(c)) << command;
        if (!answer)
            return "(no answer)";
        if (answer->kind == calls::CallAnswer::Kind::Error)
            return "[" + answer->value.get<std::string>() + "]";
        // JSON text keeps a string's quotes, so a path is expected as a raw literal with quotes
        // inside, and a boolean as bare `true`.
        return answer->value.dump();
    }
};

// `resolve` takes /work/here, a and ../b to /work/here/a/../b, which cleans to /work/here/b. A
// null `path` counts as an absent one. Below directory 11 a `..` turns into `_up_`, and
// `normalize` keeps a trailing slash.
TEST_F(PathFamilyFixture, EveryCommandAnswersUnderItsArgumentNames) {
    const std::pair<std::pair<std::string, Json>, std::string> cases[] = {
        {{"resolve_directory", {{"directory", 21}}}, R"("/Users/ana")"},
        {{"resolve_directory", {{"directory", 14}}},
         R"("/Users/ana/Library/Application Support/com.corvanta.studio")"},
        {{"resolve_directory", {{"directory", 14}, {"path", "/etc"}}}, R"("/etc")"},
        {{"resolve_directory", {{"directory", 14}, {"path", nullptr}}},
         R"("/Users/ana/Library/Application Support/com.corvanta.studio")"},
        {{"resolve_directory", {{"directory", 11}, {"path", "../a/./b"}}},
         R"("/Applications/Corvanta.app/Contents/Resources/_up_/a/b")"},
        {{"resolve", {{"paths", {"a", "../b"}}}}, R"("/work/here/b")"},
        {{"normalize", {{"path", "a/./b/"}}}, R"("a/b/")"},
        {{"join", {{"paths", {"a/", "b", "../c"}}}}, R"("a/c")"},
        {{"dirname", {{"path", "/x/report.pdf"}}}, R"("/x")"},
        {{"extname", {{"path", "archive.tar.gz"}}}, R"("gz")"},
        {{"basename", {{"path", "/x/report.pdf"}, {"ext", ".pdf"}}}, R"("report")"},
        {{"basename", {{"path", "/x/report.pdf"}}}, R"("report.pdf")"},
        {{"is_absolute", {{"path", "/x"}}}, "true"},
        {{"is_absolute", {{"path", "x"}}}, "false"},
    };
    for (const auto& [request, expected] : cases)
        EXPECT_EQ(call(request.first, request.second), expected)
            << request.first << " " << request.second.dump();
}

// A number outside 1 to 23 is an invalid value, a string is an invalid type even when it reads
// "21", and a code in the table without a macOS directory, such as 19, is an unknown path.
TEST_F(PathFamilyFixture, DirectoryCodesOutsideTheTableAreInvalidValues) {
    const std::string codes =
        "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23";
    const std::string prefix = "[invalid args `directory` for command `resolve_directory`: ";
    // 0 and 24 sit just past the two ends. The largest unsigned 64-bit number must be echoed
    // whole; forced into a signed one it would read -1.
    const std::pair<Json, std::string> cases[] = {
        {0, prefix + "invalid value: 0, expected one of: " + codes + "]"},
        {24, prefix + "invalid value: 24, expected one of: " + codes + "]"},
        {-1, prefix + "invalid value: -1, expected one of: " + codes + "]"},
        {1.5, prefix + "invalid value: 1.5, expected one of: " + codes + "]"},
        {18446744073709551615ull,
         prefix + "invalid value: 18446744073709551615, expected one of: " + codes + "]"},
        {"21", prefix + "invalid type: string \"21\", expected a directory code from 1 to 23]"},
        {19, "[unknown path]"},
        {22, "[unknown path]"},
        {23, "[unknown path]"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(call("resolve_directory", Json{{"directory", code}}), expected) << code.dump();
    // With neither source giving a home, 21 fails. 12 needs none, and as this environment has no
    // TMPDIR it falls back to /tmp.
    home.reset();
    EXPECT_EQ(call("resolve_directory", Json{{"directory", 21}}), "[unknown path]");
    EXPECT_EQ(call("resolve_directory", Json{{"directory", 12}}), R"("/tmp")");
}

TEST_F(PathFamilyFixture, WrongArgumentsAreToldInTheArgumentWording) {
    // The body is a `CallBody` so that one case can send raw bytes, which have no keys to look up.
    // The last three cases have well-formed arguments and fail on the path itself, so their errors
    // carry no `invalid args` prefix.
    const std::pair<std::pair<std::string, calls::CallBody>, std::string> cases[] = {
        {{"resolve_directory", Json::object()},
         "[invalid args `directory` for command `resolve_directory`: command resolve_directory missing "
         "required key "
         "directory]"},
        {{"resolve_directory", Json{{"directory", 21}, {"path", 5}}},
         "[invalid args `path` for command `resolve_directory`: invalid type: integer `5`, expected a "
         "string]"},
        {{"join", Json{{"paths", "a/b"}}},
         "[invalid args `paths` for command `join`: invalid type: string \"a/b\", expected a sequence]"},
        {{"resolve", Json{{"paths", {"a", 2}}}},
         "[invalid args `paths` for command `resolve`: invalid type: integer `2`, expected a string]"},
        {{"basename", Json{{"path", "a"}, {"ext", true}}},
         "[invalid args `ext` for command `basename`: invalid type: boolean `true`, expected a string]"},
        {{"normalize", calls::Bytes{1, 2}},
         "[invalid args `path` for command `normalize`: command normalize expected a value for key path but "
         "the IPC "
         "call used a bytes payload]"},
        {{"dirname", Json{{"path", "/"}}}, "[path does not have a parent]"},
        {{"extname", Json{{"path", "archive"}}}, "[path does not have an extension]"},
        {{"basename", Json{{"path", "a/.."}}}, "[path does not have a basename]"},
    };
    for (const auto& [request, expected] : cases)
        EXPECT_EQ(call(request.first, request.second), expected) << request.first;
}

TEST_F(PathFamilyFixture, DirectoriesThatAreNotUtf8ReachThePageLossily) {
    // 0xE9 starts a multi-byte UTF-8 sequence that `l` cannot continue, so the byte comes back as
    // U+FFFD, encoded EF BF BD. A hex digit right after the escape would be read as part of it.
    home = std::string("/home/b\xE9la");
    EXPECT_EQ(call("resolve_directory", Json{{"directory", 21}}), "\"/home/b\xEF\xBF\xBDla\"");
}

TEST_F(PathFamilyFixture, PlacesItsPageScript) {
    // ASSERT ends the test on failure, so the script is examined only after a successful
    // `initialize`.
    ASSERT_TRUE(family.initialize(Json()).ok());
    EXPECT_NE(family.page_script().find("'path'"), std::string::npos);
}

} // namespace
