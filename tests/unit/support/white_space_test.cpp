#include <gtest/gtest.h>

#include <string>

#include "support/white_space.hpp"

namespace {

using corvanta::trim_white_space;

struct TrimCase {
    std::string text;
    std::string trimmed;
};

class TrimWhiteSpace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpace, DropsUnicodeSpaceAtBothEndsOnly) {
    EXPECT_EQ(trim_white_space(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimWhiteSpace,
    ::testing::Values(TrimCase{"", ""}, TrimCase{" \t\n\r\v\f", ""}, TrimCase{"  a b  ", "a b"},
                      // No-break, en quad, ideographic and next-line spaces count too.
                      TrimCase{"\u00A0\u2000x\u3000\u0085", "x"}, TrimCase{"\u00A0", ""},
                      // Look-alikes that are not White_Space stay: zero-width space, BOM.
                      TrimCase{"\u200Bx\uFEFF", "\u200Bx\uFEFF"},
                      // Invalid bytes are kept, and the space beside them still goes.
                      TrimCase{" \xC3 ", "\xC3"}, TrimCase{"\xE2\x80 ", "\xE2\x80"}));

} // namespace
