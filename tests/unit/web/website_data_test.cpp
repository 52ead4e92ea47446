/*
 * Checks where a program's website data and cache go, given its identifier and its environment.
 * The environment comes in through a lookup function, so a case supplies a map in place of the
 * process's variables. An absolute XDG directory wins, then HOME with .local/share or .cache below
 * it, then /tmp in HOME's place.
 */
#include <gtest/gtest.h>

#include <map>

#include "web/website_data.hpp"

namespace {

using namespace corvanta;

struct DirCase {
    const char* name;
    std::string identifier;
    // The transparent comparator lets find take a string_view; with the default one the lookup
    // below would not compile.
    std::map<std::string, std::string, std::less<>> env;
    web::WebsiteDataDirectories expected;
};

class WebsiteData : public ::testing::TestWithParam<DirCase> {};

TEST_P(WebsiteData, FollowsTheBaseDirectoryRule) {
    const auto& c = GetParam();
    // An unset variable gives nullopt and one set to nothing gives an empty string, so the
    // function under test can tell them apart.
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        auto it = c.env.find(name);
        return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(web::website_data_directories(c.identifier, lookup), c.expected);
}

// An identifier of ".." or one with slashes is replaced whole by "corvanta", which keeps the
// directory directly below its base.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebsiteData,
    ::testing::Values(
        DirCase{"home_defaults",
                "com.corvanta.studio",
                {{"HOME", "/home/ada"}},
                {"/home/ada/.local/share/com.corvanta.studio", "/home/ada/.cache/com.corvanta.studio"}},
        DirCase{"xdg_homes",
                "com.corvanta.studio",
                {{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}},
                {"/data/com.corvanta.studio", "/cache/com.corvanta.studio"}},
        // A relative or empty XDG value is invalid by the rule and ignored.
        DirCase{"relative_xdg_ignored",
                "id",
                {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", ""}},
                {"/h/.local/share/id", "/h/.cache/id"}},
        DirCase{"identifier_cannot_climb",
                "..",
                {{"HOME", "/h"}},
                {"/h/.local/share/corvanta", "/h/.cache/corvanta"}},
        DirCase{"identifier_cannot_nest",
                "a/../../etc",
                {{"HOME", "/h"}},
                {"/h/.local/share/corvanta", "/h/.cache/corvanta"}},
        DirCase{"no_home", "id", {}, {"/tmp/.local/share/id", "/tmp/.cache/id"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
