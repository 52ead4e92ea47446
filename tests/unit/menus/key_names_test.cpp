/*
 * Checks the two-way mapping between key names and key codes. Tables of names go through
 * key_from_name, and the key found goes back through key_code_name, which must give one fixed
 * spelling however the name was written. A second table holds names that must give no key. The
 * last test builds the regular names in loops and collects their keys in a set, to show that no
 * two of them share a key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "menus/key_names.hpp"

namespace {

using corvanta::menus::key_code_name;
using corvanta::menus::key_from_name;
using corvanta::native::key_for_character;
using corvanta::native::KeyCode;

// One accepted name, the key it must give and the spelling that key must be turned back into. The
// last two differ from the first when the name is an alias or in another case: "down" gives
// KeyCode::Down, whose code name is "ArrowDown".
struct NameCase {
    std::string name;
    KeyCode key;
    std::string code_name;
};

class KeyNames : public ::testing::TestWithParam<NameCase> {};

// The key is looked up first and asserted, because the later checks dereference the optional. The
// code name is then taken from the key found, not from the text given, so aliases of a key all end
// at the same spelling.
TEST_P(KeyNames, DenoteTheirPhysicalKey) {
    const auto& c = GetParam();
    auto key = key_from_name(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
    EXPECT_EQ(key_code_name(*key), c.code_name) << c.name;
}

// Builds a case for a key known by its character. The expected key comes from key_for_character,
// so these cases tie the name table to that function. Letters are passed to it in upper case even
// where the name is lower case, as in "a" with 'A'.
NameCase ch(std::string name, char c, std::string code) {
    return {std::move(name), key_for_character(c), std::move(code)};
}

// Case does not matter: "KEYQ" and "keyq" both give the key of 'Q' and come back as "KeyQ". A
// digit works alone or with the Digit prefix.
INSTANTIATE_TEST_SUITE_P(Letters, KeyNames,
                         ::testing::Values(ch("a", 'A', "KeyA"), ch("Z", 'Z', "KeyZ"),
                                           ch("KEYQ", 'Q', "KeyQ"), ch("keyq", 'Q', "KeyQ"),
                                           ch("0", '0', "Digit0"), ch("9", '9', "Digit9"),
                                           ch("Digit5", '5', "Digit5")));

// Each punctuation key is listed twice, once by its bare character and once by its word, and both
// must meet at the same key and code name.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, KeyNames,
    ::testing::Values(ch("`", '`', "Backquote"), ch("backquote", '`', "Backquote"),
                      ch("\\", '\\', "Backslash"), ch("Backslash", '\\', "Backslash"),
                      ch("[", '[', "BracketLeft"), ch("BracketLeft", '[', "BracketLeft"),
                      ch("]", ']', "BracketRight"), ch("BRACKETRIGHT", ']', "BracketRight"),
                      ch(",", ',', "Comma"), ch("Comma", ',', "Comma"), ch("=", '=', "Equal"),
                      ch("Equal", '=', "Equal"), ch("-", '-', "Minus"), ch("minus", '-', "Minus"),
                      ch(".", '.', "Period"), ch("Period", '.', "Period"), ch("'", '\'', "Quote"),
                      ch("Quote", '\'', "Quote"), ch(";", ';', "Semicolon"),
                      ch("Semicolon", ';', "Semicolon"), ch("/", '/', "Slash"), ch("Slash", '/', "Slash")));

// Esc and Escape are one key, and an arrow may be named with or without the Arrow prefix. F1 and
// F24 are the ends of the function key range; F0 and F25 are among the refused names.
INSTANTIATE_TEST_SUITE_P(
    Named, KeyNames,
    ::testing::Values(
        NameCase{"Backspace", KeyCode::Backspace, "Backspace"},
        NameCase{"capslock", KeyCode::CapsLock, "CapsLock"}, NameCase{"Enter", KeyCode::Enter, "Enter"},
        NameCase{"SPACE", KeyCode::Space, "Space"}, NameCase{"Tab", KeyCode::Tab, "Tab"},
        NameCase{"Delete", KeyCode::Delete, "Delete"}, NameCase{"End", KeyCode::End, "End"},
        NameCase{"Home", KeyCode::Home, "Home"}, NameCase{"Insert", KeyCode::Insert, "Insert"},
        NameCase{"PageDown", KeyCode::PageDown, "PageDown"}, NameCase{"pageup", KeyCode::PageUp, "PageUp"},
        NameCase{"PrintScreen", KeyCode::PrintScreen, "PrintScreen"},
        NameCase{"ScrollLock", KeyCode::ScrollLock, "ScrollLock"}, NameCase{"Esc", KeyCode::Escape, "Escape"},
        NameCase{"escape", KeyCode::Escape, "Escape"}, NameCase{"ArrowDown", KeyCode::Down, "ArrowDown"},
        NameCase{"down", KeyCode::Down, "ArrowDown"}, NameCase{"ArrowLeft", KeyCode::Left, "ArrowLeft"},
        NameCase{"Left", KeyCode::Left, "ArrowLeft"}, NameCase{"arrowright", KeyCode::Right, "ArrowRight"},
        NameCase{"RIGHT", KeyCode::Right, "ArrowRight"}, NameCase{"ArrowUp", KeyCode::Up, "ArrowUp"},
        NameCase{"Up", KeyCode::Up, "ArrowUp"}, NameCase{"F1", KeyCode::F1, "F1"},
        NameCase{"f12", KeyCode::F12, "F12"}, NameCase{"F13", KeyCode::F13, "F13"},
        NameCase{"F24", KeyCode::F24, "F24"}));

// Keypad names take the prefix Numpad or the shorter Num, and the plus key also answers to Plus.
// Thus NumpadAdd, NumAdd, NumpadPlus and numplus all lead to one key, which comes back as
// "NumpadAdd". The volume keys may drop their Audio prefix.
INSTANTIATE_TEST_SUITE_P(
    KeypadAndVolume, KeyNames,
    ::testing::Values(NameCase{"NumLock", KeyCode::NumLock, "NumLock"},
                      NameCase{"Numpad0", KeyCode::Numpad0, "Numpad0"},
                      NameCase{"num5", KeyCode::Numpad5, "Numpad5"},
                      NameCase{"NUM9", KeyCode::Numpad9, "Numpad9"},
                      NameCase{"NumpadAdd", KeyCode::NumpadAdd, "NumpadAdd"},
                      NameCase{"NumAdd", KeyCode::NumpadAdd, "NumpadAdd"},
                      NameCase{"NumpadPlus", KeyCode::NumpadAdd, "NumpadAdd"},
                      NameCase{"numplus", KeyCode::NumpadAdd, "NumpadAdd"},
                      NameCase{"NumpadDecimal", KeyCode::NumpadDecimal, "NumpadDecimal"},
                      NameCase{"NumDecimal", KeyCode::NumpadDecimal, "NumpadDecimal"},
                      NameCase{"NumpadDivide", KeyCode::NumpadDivide, "NumpadDivide"},
                      NameCase{"NumDivide", KeyCode::NumpadDivide, "NumpadDivide"},
                      NameCase{"NumpadEnter", KeyCode::NumpadEnter, "NumpadEnter"},
                      NameCase{"NumEnter", KeyCode::NumpadEnter, "NumpadEnter"},
                      NameCase{"NumpadEqual", KeyCode::NumpadEqual, "NumpadEqual"},
                      NameCase{"NumEqual", KeyCode::NumpadEqual, "NumpadEqual"},
                      NameCase{"NumpadMultiply", KeyCode::NumpadMultiply, "NumpadMultiply"},
                      NameCase{"NumMultiply", KeyCode::NumpadMultiply, "NumpadMultiply"},
                      NameCase{"NumpadSubtract", KeyCode::NumpadSubtract, "NumpadSubtract"},
                      NameCase{"NumSubtract", KeyCode::NumpadSubtract, "NumpadSubtract"},
                      NameCase{"AudioVolumeDown", KeyCode::AudioVolumeDown, "AudioVolumeDown"},
                      NameCase{"VolumeDown", KeyCode::AudioVolumeDown, "AudioVolumeDown"},
                      NameCase{"AudioVolumeMute", KeyCode::AudioVolumeMute, "AudioVolumeMute"},
                      NameCase{"volumemute", KeyCode::AudioVolumeMute, "AudioVolumeMute"},
                      NameCase{"AudioVolumeUp", KeyCode::AudioVolumeUp, "AudioVolumeUp"},
                      NameCase{"VolumeUp", KeyCode::AudioVolumeUp, "AudioVolumeUp"}));

class RefusedKeyNames : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedKeyNames, DenoteNoKey) {
    EXPECT_EQ(key_from_name(GetParam()), std::nullopt) << GetParam();
}

// Many of these are near misses of accepted names. "F01" shows that a leading zero is not skipped,
// "Esc " and " A" that spaces are not trimmed, and "Digit10" and "Num10" that only one digit may
// follow the prefix. "Plus" is refused although "NumpadPlus" is accepted.
INSTANTIATE_TEST_SUITE_P(Names, RefusedKeyNames,
                         ::testing::Values("", "+", "Plus", "F0", "F25", "F01", "Key", "KeyAA", "Digit10",
                                           "Num10", "Numpad", "Return", "Del", "Esc ", " A", "AB",
                                           "MediaPlayPause", "MediaTrackNext", "AudioVolume", "Shift",
                                           "\xEF\xBC\xA1" /* fullwidth A */));

// Every generated name (A-Z, KEYA-KEYZ, digits, keypad digits, F1-F24) denotes its own key, and
// the code name leads back to the same key.
TEST(KeyNameRanges, EachNameHasItsOwnKey) {
    // Shared by all the calls below, so a key is checked against those of every earlier loop and
    // not just its own.
    std::set<KeyCode> keys;
    auto expect_name = [&](const std::string& name, const std::string& alias) {
        auto key = key_from_name(name);
        // A failed assertion returns from the lambda only. It keeps the lines below from
        // dereferencing an empty optional, while the loops go on to the next name.
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(key_from_name(alias), key) << alias;
        EXPECT_EQ(key_from_name(key_code_name(*key)), key) << name;
        // insert reports false in second when the key is in the set already, which names the exact
        // text that repeats a key.
        EXPECT_TRUE(keys.insert(*key).second) << name << " repeats a key";
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        expect_name(std::string(1, c), std::string("KEY") + c);
    for (char c = '0'; c <= '9'; ++c) {
        expect_name(std::string(1, c), std::string("DIGIT") + c);
        // Keypad digits go into the same set as the digits above, so '5' and Numpad5 must be
        // different keys.
        expect_name(std::string("NUMPAD") + c, std::string("NUM") + c);
    }
    for (int n = 1; n <= 24; ++n)
        expect_name("F" + std::to_string(n), "f" + std::to_string(n));
    // 26 letters, 10 digits with 10 keypad digits, and 24 function keys: 70 different keys. A
    // lookup that failed or repeated leaves the set smaller.
    EXPECT_EQ(keys.size(), 26u + 20u + 24u);
}

} // namespace
