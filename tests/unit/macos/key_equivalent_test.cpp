// An accelerator's text as the macOS backend sets it on an NSMenuItem: read by the core, mapped by
// its macOS modifier table, then made AppKit's key-equivalent character and modifier mask.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "appkit_values.hpp"
#include "menus/accelerator.hpp"
#include "menus/menu_conventions.hpp"
#include "menus/platform_accelerator.hpp"

namespace {

using namespace corvanta::menus;
namespace appkit = corvanta::native::appkit;

// Uses EXPECT because a gtest ASSERT cannot return from a function with a result. After a failure
// the caller goes on with a default accelerator, and the test is already marked as failed.
ParsedAccelerator parsed(const std::string& text) {
    auto result = parse_accelerator(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.ok() ? *result : ParsedAccelerator{};
}

// The two values are kept apart because the character never reflects Shift; that shows only in the
// mask.
struct KeyEquivalent {
    std::u16string characters; // one character, or none when the key has no key equivalent
    std::uint64_t modifier_mask = 0;
};

// What the backend computes for the accelerator the core hands it on macOS.
corvanta::Result<KeyEquivalent> key_equivalent_of(const ParsedAccelerator& accelerator) {
    // Runs before the character lookup, so a key the platform step refuses comes back as that
    // step's error and not as an empty string.
    auto native = platform_accelerator(accelerator, macos_menu_conventions().modifiers);
    if (!native.ok())
        return native.error();
    std::optional<char16_t> character = appkit::key_equivalent_character(native->key);
    // Each character is a single UTF-16 unit, the U+F7xx function keys included. A key that passes
    // the platform step but has no character gives an empty string with its modifiers still set.
    return KeyEquivalent{character ? std::u16string(1, *character) : std::u16string(),
                         appkit::modifier_mask_of(native->modifiers)};
}

// Holds no mask, because the texts name a key alone and the test expects zero for each of them.
struct EquivalentCase {
    std::string text;
    std::u16string characters;
};

class KeyEquivalentCharacters : public ::testing::TestWithParam<EquivalentCase> {};

// The zero mask also shows that an upper-case letter in the text, a keypad key or a function key
// adds no flag of its own.
TEST_P(KeyEquivalentCharacters, AreAppKitsCharacterForTheKey) {
    const auto& c = GetParam();
    auto equivalent = key_equivalent_of(parsed(c.text));
    // Must stop the test on failure, since the next lines dereference the result.
    ASSERT_TRUE(equivalent.ok()) << c.text << ": " << equivalent.error().message;
    EXPECT_EQ(equivalent->characters, c.characters) << c.text;
    EXPECT_EQ(equivalent->modifier_mask, 0u) << c.text;
}

// Mixes literal characters with key code names, as in "]" beside "BracketLeft", because the parser
// takes both. Letters come out in lower case: "A" gives "a".
INSTANTIATE_TEST_SUITE_P(CharacterKeys, KeyEquivalentCharacters,
                         ::testing::Values(EquivalentCase{"A", u"a"}, EquivalentCase{"KeyZ", u"z"},
                                           EquivalentCase{"7", u"7"}, EquivalentCase{"Digit0", u"0"},
                                           EquivalentCase{"Backquote", u"`"}, EquivalentCase{"\\", u"\\"},
                                           EquivalentCase{"BracketLeft", u"["}, EquivalentCase{"]", u"]"},
                                           EquivalentCase{"Comma", u","}, EquivalentCase{"Equal", u"="},
                                           EquivalentCase{"Minus", u"-"}, EquivalentCase{"Period", u"."},
                                           EquivalentCase{"Quote", u"'"}, EquivalentCase{"Semicolon", u";"},
                                           EquivalentCase{"Slash", u"/"}, EquivalentCase{"Space", u" "}));

// The keypad shares the main keyboard's characters.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyEquivalentCharacters,
    ::testing::Values(EquivalentCase{"Num0", u"0"}, EquivalentCase{"Numpad9", u"9"},
                      EquivalentCase{"NumAdd", u"+"}, EquivalentCase{"NumpadSubtract", u"-"},
                      EquivalentCase{"NumMultiply", u"*"}, EquivalentCase{"NumpadDivide", u"/"},
                      EquivalentCase{"NumDecimal", u"."}, EquivalentCase{"NumpadEqual", u"="},
                      EquivalentCase{"NumEnter", u"\r"}));

// The arrow, function and navigation keys use AppKit's function-key characters from U+F700 up. F1
// to F24 run without a gap, so Fn is 0xF704 + n - 1: F13 is 0xF704 + 12 = 0xF710 and F24 is 0xF704
// + 23 = 0xF71B. Enter, Tab, Backspace, Delete and Escape have characters outside that range.
INSTANTIATE_TEST_SUITE_P(
    NamedKeys, KeyEquivalentCharacters,
    ::testing::Values(EquivalentCase{"Up", u"\uF700"}, EquivalentCase{"ArrowDown", u"\uF701"},
                      EquivalentCase{"Left", u"\uF702"}, EquivalentCase{"ArrowRight", u"\uF703"},
                      EquivalentCase{"F1", u"\uF704"}, EquivalentCase{"F12", u"\uF70F"},
                      EquivalentCase{"F13", u"\uF710"}, EquivalentCase{"F24", u"\uF71B"},
                      EquivalentCase{"Insert", u"\uF727"}, EquivalentCase{"Home", u"\uF729"},
                      EquivalentCase{"End", u"\uF72B"}, EquivalentCase{"PageUp", u"\uF72C"},
                      EquivalentCase{"PageDown", u"\uF72D"}, EquivalentCase{"PrintScreen", u"\uF72E"},
                      EquivalentCase{"ScrollLock", u"\uF72F"}, EquivalentCase{"Enter", u"\r"},
                      EquivalentCase{"Tab", u"\u21E5"}, EquivalentCase{"Backspace", u"\b"},
                      EquivalentCase{"Delete", u"\u007F"}, EquivalentCase{"Escape", u"\u001B"}));

// Each modifier is one bit, from Shift at bit 17 through Control and Option to Command at bit 20,
// and combinations are their sum: Shift+Cmd is 0x20000 + 0x100000 = 0x120000. CmdOrCtrl gives the
// Command bit here, and the order in the text makes no difference.
TEST(KeyEquivalentModifiers, AreAppKitsEventModifierFlags) {
    struct {
        // The key has to be the single last character of the text, because the expected character
        // is derived from it below.
        const char* text;
        std::uint64_t mask;
    } cases[] = {
        {"Shift+K", 0x20000},
        {"Ctrl+K", 0x40000},
        {"Alt+K", 0x80000},
        {"CmdOrCtrl+K", 0x100000},
        {"Shift+Cmd+Z", 0x120000},
        {"Ctrl+Super+F", 0x140000},
        {"Shift+Control+Option+Command+K", 0x1E0000},
    };
    for (const auto& c : cases) {
        auto equivalent = key_equivalent_of(parsed(c.text));
        ASSERT_TRUE(equivalent.ok()) << c.text;
        EXPECT_EQ(equivalent->modifier_mask, c.mask) << c.text;
        // Shift is a flag; the character stays lower case.
        EXPECT_EQ(equivalent->characters,
                  std::u16string(1, char16_t(std::tolower(std::string(c.text).back()))));
    }
}

// The code name is how the error message spells the key, which can differ from the text:
// "VolumeDown" is reported as "AudioVolumeDown", and "capslock" as "CapsLock".
struct UnsupportedCase {
    std::string text;
    std::string code_name;
};

class UnsupportedKeys : public ::testing::TestWithParam<UnsupportedCase> {};

// These parse, so the item records them; making the native item is what fails, on both platforms.
TEST_P(UnsupportedKeys, FailWhenTheNativeItemIsMade) {
    const auto& c = GetParam();
    // Built from the code name alone, so modifiers in the accelerator must not show up in the
    // message.
    std::string message =
        "Couldn't recognize \"" + c.code_name +
        "\" as a valid key for accelerator, if you feel like it should be, please report this "
        "to https://github.com/corvanta/studio-desktop/issues";
    auto equivalent = key_equivalent_of(parsed(c.text));
    ASSERT_FALSE(equivalent.ok()) << c.text;
    EXPECT_EQ(equivalent.error().message, message);
    // Nor would the backend have a character to set for it.
    EXPECT_EQ(appkit::key_equivalent_character(parsed(c.text).key), std::nullopt) << c.text;
    // The refusal depends on the key and not on the modifier table, so both conventions must give
    // the same message.
    for (const auto& conventions : {linux_menu_conventions(), macos_menu_conventions()}) {
        auto native = platform_accelerator(parsed(c.text), conventions.modifiers);
        ASSERT_FALSE(native.ok()) << c.text;
        EXPECT_EQ(native.error().message, message);
    }
}

// Some entries carry a modifier and some do not, which shows that it neither prevents nor changes
// the failure.
INSTANTIATE_TEST_SUITE_P(Keys, UnsupportedKeys,
                         ::testing::Values(UnsupportedCase{"CapsLock", "CapsLock"},
                                           UnsupportedCase{"Cmd+capslock", "CapsLock"},
                                           UnsupportedCase{"NumLock", "NumLock"},
                                           UnsupportedCase{"VolumeDown", "AudioVolumeDown"},
                                           UnsupportedCase{"Shift+AudioVolumeMute", "AudioVolumeMute"},
                                           UnsupportedCase{"VolumeUp", "AudioVolumeUp"}));

// A plain TEST that runs once, apart from the parameterised cases, which gtest lists under the
// Keys prefix. It spells the message out in full, so it does not depend on the way the test above
// puts its text together.
TEST(UnsupportedKeys, MessageIsExact) {
    auto equivalent = key_equivalent_of(parsed("CapsLock"));
    ASSERT_FALSE(equivalent.ok());
    EXPECT_EQ(equivalent.error().message, "Couldn't recognize \"CapsLock\" as a valid key for accelerator, "
                                          "if you feel like it should be, please "
                                          "report this to https://github.com/corvanta/studio-desktop/issues");
}

} // namespace
