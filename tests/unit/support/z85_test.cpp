/*
 * Checks the Z85 encoder, which turns four bytes into five characters and refuses partial frames,
 * and the form and freshness of generated invoke keys.
 */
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

// Every character of the standard alphabet, each in the last four places of a frame, and the
// largest frame whose tail is the alphabet's last character.
TEST(Z85, UsesEveryCharacterOfTheStandardAlphabet) {
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    ASSERT_EQ(alphabet.size(), 85u);
    for (std::uint32_t digit = 0; digit < 85; ++digit) {
        // Gives the digit the same value in the last four base-85 places. Even for 84 the sum is
        // 52200624, one below 85^4, so the first character stays "0".
        std::uint32_t value = digit * (85u * 85u * 85u + 85u * 85u + 85u + 1u);
        const std::array<std::uint8_t, 4> frame{std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                                                std::uint8_t(value >> 8), std::uint8_t(value)};
        EXPECT_EQ(*corvanta::z85_encode(frame), "0" + std::string(4, alphabet[digit])) << digit;
    }
    // This is 81 * 85^4 + 52200624: "@" has the value 81 and "#" 84. The next larger number would
    // start with "%".
    const std::array<std::uint8_t, 4> top{0xFF, 0x22, 0x80, 0xB1};
    EXPECT_EQ(*corvanta::z85_encode(top), "@####");
}

TEST(Z85, RefusesLengthsThatAreNotWholeFrames) {
    const std::array<std::uint8_t, 5> bytes{};
    EXPECT_FALSE(corvanta::z85_encode(bytes).ok());
}

// Twenty characters are what Z85 makes of 16 bytes. Its alphabet has no quote, backslash or space.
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
