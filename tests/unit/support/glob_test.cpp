/*
 * Runs a table of glob patterns against labels. Each pattern must compile, and must then match the
 * whole text or not at all.
 */
#include <gtest/gtest.h>

#include "support/glob.hpp"

namespace {

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, MatchesWholeLabel) {
    const auto& c = GetParam();
    // Compiling comes first and must succeed even for odd patterns: an unclosed `[abc` is taken
    // literally.
    auto pattern = corvanta::GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok());
    EXPECT_EQ(pattern->matches(c.text), c.matches) << c.pattern << " vs " << c.text;
}

// The é rows show that `?` takes one character, not one byte, as é is two bytes in UTF-8. Case
// matters, `*` may match nothing, `]` right after `[` is a member of the set, and both `!` and `^`
// negate.
INSTANTIATE_TEST_SUITE_P(Cases, GlobMatch,
                         ::testing::Values(GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
                                           GlobCase{"main", "main2", false}, GlobCase{"main", "mai", false},
                                           GlobCase{"*", "", true}, GlobCase{"win-*", "win-7", true},
                                           GlobCase{"win-*", "wi", false}, GlobCase{"a*b*c", "axxbyyc", true},
                                           GlobCase{"a*b*c", "axxbyy", false}, GlobCase{"?", "é", true},
                                           GlobCase{"??", "é", false}, GlobCase{"w[0-9]", "w5", true},
                                           GlobCase{"w[0-9]", "wx", false}, GlobCase{"w[!0-9]", "wx", true},
                                           GlobCase{"w[^0-9]", "w1", false}, GlobCase{"[]]", "]", true},
                                           GlobCase{"[abc", "[abc", true}, GlobCase{"m\\*", "m*", true},
                                           GlobCase{"m\\*", "mx", false}));

} // namespace
