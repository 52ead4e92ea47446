/*
 * Checks parsing, printing and ordering of semantic versions. The table covers which texts are
 * accepted and that they print back unchanged; the other tests look at the parsed fields and at
 * two kinds of comparison. `precedence` ignores build metadata, whereas the operators take it into
 * account.
 */
#include <gtest/gtest.h>

#include "support/semver.hpp"

namespace {

using corvanta::SemVer;

struct ParseCase {
    const char* text;
    bool valid;
};

class SemVerParse : public ::testing::TestWithParam<ParseCase> {};

// A valid text must print back byte for byte; an invalid one must be an error, not a partial value.
TEST_P(SemVerParse, AcceptsOnlyWellFormedText) {
    const auto& c = GetParam();
    auto v = SemVer::parse(c.text);
    // Stops the case on a mismatch, so the branches below read a value or an error that really
    // exists.
    ASSERT_EQ(v.ok(), c.valid) << c.text;
    if (v.ok())
        EXPECT_EQ(v->to_string(), c.text);
    else
        EXPECT_EQ(v.error().kind, corvanta::ErrorKind::InvalidInput);
}

// The numeric limit is tested on both sides: 18446744073709551615 fits in 64 bits and the next
// number is refused. Leading zeros are refused in the core numbers and in a numeric pre-release
// part such as `-01`, but build parts are plain text, so `007` stays. In `1.2.3--` the pre-release
// is a single hyphen, which is an allowed character.
INSTANTIATE_TEST_SUITE_P(
    Cases, SemVerParse,
    ::testing::Values(ParseCase{"1.0.7", true}, ParseCase{"0.0.0", true},
                      ParseCase{"18446744073709551615.0.0", true}, ParseCase{"1.2.3-alpha.1", true},
                      ParseCase{"1.2.3-0.x-y.7z", true}, ParseCase{"1.2.3-rc.1+build.007", true},
                      ParseCase{"1.2.3+exp.sha.5114f85", true}, ParseCase{"1.2.3--", true},
                      ParseCase{"1.0", false}, ParseCase{"1.0.7.1", false}, ParseCase{"", false},
                      ParseCase{"v1.0.7", false}, ParseCase{" 1.0.7", false}, ParseCase{"1.0.7 ", false},
                      ParseCase{"01.0.7", false}, ParseCase{"1.00.7", false}, ParseCase{"1.0.-7", false},
                      ParseCase{"18446744073709551616.0.0", false}, ParseCase{"1.0.7-", false},
                      ParseCase{"1.0.7-01", false}, ParseCase{"1.0.7-a..b", false},
                      ParseCase{"1.0.7-a_b", false}, ParseCase{"1.0.7+", false},
                      ParseCase{"1.0.7+a+b", false}, ParseCase{"1.0.7+ä", false}, ParseCase{"1..7", false},
                      ParseCase{"a.b.c", false}));

TEST(SemVer, ParsesFieldsOfTheProgramVersion) {
    auto v = SemVer::parse("1.0.7");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->major, 1u);
    EXPECT_EQ(v->minor, 0u);
    EXPECT_EQ(v->patch, 7u);
    EXPECT_TRUE(v->pre_release.empty());
    EXPECT_TRUE(v->build.empty());

    auto pre = SemVer::parse("2.3.4-beta.11+x.1");
    ASSERT_TRUE(pre.ok());
    // A pre-release part made of digits is held as a number and others as text, so that 11 can
    // rank above 2. Build parts stay text, as the "1" below shows.
    ASSERT_EQ(pre->pre_release.size(), 2u);
    EXPECT_EQ(std::get<std::string>(pre->pre_release[0]), "beta");
    EXPECT_EQ(std::get<std::uint64_t>(pre->pre_release[1]), 11u);
    EXPECT_EQ(pre->build, (std::vector<std::string>{"x", "1"}));
}

// Each list is strictly increasing in precedence.
TEST(SemVer, OrdersByPrecedence) {
    // The first chain shows that a longer pre-release outranks its own prefix and that the plain
    // release outranks them all. The last one shows numbers compared by value, 9 before 10,
    // numbers before text such as `1a`, and capitals before small letters.
    const std::vector<std::vector<const char*>> chains = {
        {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
         "1.0.0-rc.1", "1.0.0"},
        {"0.9.99", "1.0.0", "1.0.7", "1.0.10", "1.1.0", "2.0.0", "10.0.0"},
        {"1.0.0-9", "1.0.0-10", "1.0.0-1a", "1.0.0-A", "1.0.0-a"},
    };
    for (const auto& chain : chains) {
        // Comparing neighbours in both directions is enough to catch a wrong step, and `i + 1`
        // keeps the last index in range.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            auto a = SemVer::parse(chain[i]), b = SemVer::parse(chain[i + 1]);
            ASSERT_TRUE(a.ok() && b.ok()) << chain[i] << " " << chain[i + 1];
            EXPECT_TRUE(a->precedence(*b) < 0) << chain[i] << " < " << chain[i + 1];
            EXPECT_TRUE(b->precedence(*a) > 0) << chain[i + 1] << " > " << chain[i];
            EXPECT_LT(*a, *b);
        }
    }
}

TEST(SemVer, BuildMetadataDoesNotChangePrecedenceButBreaksEquality) {
    auto a = SemVer::parse("1.0.7+a"), b = SemVer::parse("1.0.7+b"), plain = SemVer::parse("1.0.7");
    ASSERT_TRUE(a.ok() && b.ok() && plain.ok());
    EXPECT_TRUE(a->precedence(*b) == 0);
    EXPECT_TRUE(a->precedence(*plain) == 0);
    // The operators separate what `precedence` calls equal. With ties broken by build text, `<`
    // and `==` agree with each other, as sorted containers and searches expect.
    EXPECT_NE(*a, *b);
    EXPECT_LT(*a, *b);
    EXPECT_EQ(*plain, *SemVer::parse("1.0.7"));
}

} // namespace
