// Protocol words compare and fold by ASCII only, whatever the locale: bytes above 0x7f stay.
#include <gtest/gtest.h>

#include "support/ascii.hpp"

namespace {

using namespace corvanta;

TEST(Ascii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(ascii_lowercase("Content-TYPE \xc3\x80\xc0z@[`{"), "content-type \xc3\x80\xc0z@[`{");
    EXPECT_TRUE(ascii_iequals("NUVET-Invoke-Key", "nuvet-invoke-key"));
    EXPECT_FALSE(ascii_iequals("\xc0", "\xe0")); // Latin-1 letters are not folded
    EXPECT_FALSE(ascii_iequals("key", "keys"));
    EXPECT_FALSE(ascii_iequals("[", "{"));
}

TEST(Ascii, ReadsHexDigits) {
    const std::string digits = "0123456789abcdefABCDEF";
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(hex_digit_value(digits[i]), values[i]) << digits[i];
    for (char c : std::string("gG/:@`\xff "))
        EXPECT_FALSE(hex_digit_value(c).has_value()) << c;
}

} // namespace
