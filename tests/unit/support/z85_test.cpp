#include <gtest/gtest.h>

#include <array>
#include <set>

#include "support/invoke_key.hpp"
#include "support/z85.hpp"

namespace {

TEST(Z85, EncodesTheReferenceVector) {
    const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    auto text = corvanta::z85_encode(hello);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "HelloWorld");
}

TEST(Z85, EdgesOfTheAlphabet) {
    const std::array<std::uint8_t, 8> bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(*corvanta::z85_encode(bytes), "00000%nSc0");
}

TEST(Z85, RefusesLengthsThatAreNotWholeFrames) {
    const std::array<std::uint8_t, 5> bytes{};
    EXPECT_FALSE(corvanta::z85_encode(bytes).ok());
}

TEST(InvokeKey, IsTwentyQuoteFreeCharactersAndFreshEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        auto key = corvanta::generate_invoke_key();
        ASSERT_TRUE(key.ok());
        EXPECT_EQ(key->size(), 20u);
        EXPECT_EQ(key->find_first_of("\"'\\ "), std::string::npos);
        seen.insert(*key);
    }
    EXPECT_EQ(seen.size(), 8u);
}

} // namespace
