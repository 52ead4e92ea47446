/*
 * Checks how code points are classed as letters or numbers, which texts pass as event names or
 * window labels, and how bytes are decoded as UTF-8. The strict decoder and the replacing one are
 * run on the same inputs, so that they must agree on what is valid. The literals hold characters
 * outside ASCII, so the source has to be compiled as UTF-8 for the expected bytes to be right.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "support/unicode_class.hpp"
#include "support/utf8.hpp"

namespace {

using corvanta::decode_utf8;
using corvanta::is_alphanumeric;
using corvanta::to_valid_utf8;

struct ClassCase {
    char32_t code_point;
    bool alphanumeric;
};

class AlphanumericClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(AlphanumericClass, FollowsLetterAndNumberCategories) {
    const auto& c = GetParam();
    // The cast makes the message show the code point in hexadecimal; C++20 deletes streaming a
    // char32_t to a narrow stream.
    EXPECT_EQ(is_alphanumeric(c.code_point), c.alphanumeric) << std::hex << unsigned(c.code_point);
}

INSTANTIATE_TEST_SUITE_P(
    CodePoints, AlphanumericClass,
    ::testing::Values(
        // ASCII edges around the three runs.
        ClassCase{'0', true}, ClassCase{'9', true}, ClassCase{'/', false}, ClassCase{':', false},
        ClassCase{'A', true}, ClassCase{'Z', true}, ClassCase{'@', false}, ClassCase{'[', false},
        ClassCase{'a', true}, ClassCase{'z', true}, ClassCase{'`', false}, ClassCase{'{', false},
        ClassCase{' ', false}, ClassCase{'_', false},
        // Other scripts and number forms.
        ClassCase{U'é', true}, ClassCase{U'ß', true}, ClassCase{U'Ж', true}, ClassCase{U'日', true},
        ClassCase{U'٣', true}, ClassCase{U'Ⅻ', true}, ClassCase{U'½', true}, ClassCase{0x1D7CE, true},
        ClassCase{0x20000, true}, ClassCase{0x2A6DF, true},
        // Marks, symbols, punctuation, unassigned and out-of-range values.
        ClassCase{0x0301, false}, ClassCase{0x0345, false}, ClassCase{U'×', false}, ClassCase{U'€', false},
        ClassCase{U'—', false}, ClassCase{0x00A0, false}, ClassCase{0xFFFD, false}, ClassCase{0x1F600, false},
        ClassCase{0x0378, false}, ClassCase{0x110000, false}, ClassCase{0xFFFFFFFF, false}));

// Event names take the Alphabetic property, so words written with vowel signs are names; window
// labels keep letters and numbers only.
TEST(NameText, EventNamesTakeAlphabeticMarksLabelsDoNot) {
    struct Case {
        const char* text;
        bool event_name;
        bool label;
    };
    // The punctuation in the third text passes in both kinds of name, although is_alphanumeric()
    // refuses "_", ":" and "/" by themselves. Empty text passes too, as it has no character to
    // refuse, so a caller that needs a non-empty name must check that separately. Invalid UTF-8
    // fails both checks.
    for (const Case& c :
         {Case{"हिंदी", true, false}, Case{"สวัสดี", true, false}, Case{"ünïcode-名前_1:2/3", true, true},
          Case{"Ⅻ½٣", true, true}, Case{"e\u0301", false, false}, Case{"a b", false, false},
          Case{"a.b", false, false}, Case{"", true, true}, Case{"\xFF", false, false}}) {
        EXPECT_EQ(corvanta::is_event_name_text(c.text), c.event_name) << c.text;
        EXPECT_EQ(corvanta::is_name_text(c.text), c.label) << c.text;
    }
    EXPECT_TRUE(corvanta::is_alphabetic_or_numeric(0x0345));  // a mark with the Alphabetic property
    EXPECT_FALSE(corvanta::is_alphabetic_or_numeric(0x0301)); // a mark without it
    EXPECT_FALSE(corvanta::is_alphabetic_or_numeric(U'€'));
}

struct LossyCase {
    const char* name;
    std::string input;
    std::string expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LossyCase.
// Failures then show the case name in place of raw bytes.
void PrintTo(const LossyCase& c, std::ostream* os) {
    *os << c.name;
}

class LossyDecoding : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyDecoding, ReplacesEachMaximalInvalidPart) {
    const auto& c = GetParam();
    EXPECT_EQ(to_valid_utf8(c.input), c.expected);
    // Strict decoding must succeed exactly when the replacing conversion changed nothing.
    EXPECT_EQ(decode_utf8(c.input).has_value(), c.input == c.expected);
}

const std::string fffd = "\xEF\xBF\xBD";

// A sequence that starts well but breaks off is replaced once: E2 82 before "z" gives one U+FFFD.
// If the second byte can't follow the lead, the bytes are replaced one by one, so E0 80 AF gives
// three. The names become test names and must be unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LossyDecoding,
    ::testing::Values(LossyCase{"ascii", "abc", "abc"}, LossyCase{"two_three_four", "é€😀", "é€😀"},
                      LossyCase{"lone_continuation", "a\x80z", "a" + fffd + "z"},
                      LossyCase{"overlong_two", "\xC0\xAF", fffd + fffd},
                      LossyCase{"overlong_three", "\xE0\x80\xAF", fffd + fffd + fffd},
                      LossyCase{"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
                      LossyCase{"past_max", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
                      LossyCase{"truncated_three", "\xE2\x82z", fffd + "z"},
                      LossyCase{"truncated_at_end", "x\xF0\x9F\x98", "x" + fffd},
                      LossyCase{"invalid_lead", "\xFF\xFE", fffd + fffd}),
    [](const auto& info) { return std::string(info.param.name); });

// The four characters take 1, 2, 3 and 4 bytes, so the ten bytes cover each UTF-8 length once.
TEST(Utf8Decode, YieldsCodePoints) {
    auto decoded = decode_utf8("aé€😀");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, std::u32string(U"aé€😀"));
}

} // namespace
