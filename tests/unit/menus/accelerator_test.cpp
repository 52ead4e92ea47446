#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menus/accelerator.hpp"
#include "menus/key_names.hpp"

namespace {

using corvanta::native::key_for_character;
using corvanta::native::KeyCode;
using namespace corvanta::menus;

struct ParseCase {
    std::string text;
    std::optional<ParsedAccelerator> parsed; // none: the text does not parse
    std::string error;                       // the message when it does not
};

ParseCase ok(std::string text, std::uint32_t modifiers, KeyCode key) {
    return {std::move(text), ParsedAccelerator{modifiers, key}, ""};
}
ParseCase fails(std::string text, std::string error) {
    return {std::move(text), std::nullopt, std::move(error)};
}

class ParseAccelerator : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAccelerator, ReadsModifiersAndKeyOrFails) {
    const auto& c = GetParam();
    auto parsed = parse_accelerator(c.text);
    if (c.parsed) {
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
        EXPECT_EQ(parsed->modifiers, c.parsed->modifiers) << c.text;
        EXPECT_EQ(parsed->key, c.parsed->key) << c.text;
    } else {
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().kind, corvanta::ErrorKind::InvalidInput);
        EXPECT_EQ(parsed.error().message, c.error) << c.text;
    }
    // A menu item keeps exactly what parses, and nothing (silently) otherwise.
    EXPECT_EQ(item_accelerator(c.text), c.parsed) << c.text;
}

const KeyCode K = key_for_character('K');

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ParseAccelerator,
    ::testing::Values(
        ok("CmdOrCtrl+Shift+K", kAccelCommand | kAccelShift, K), ok("cmd + k", kAccelCommand, K),
        ok("Super+K", kAccelCommand, K), ok("K", 0, K),
        ok("  Ctrl+Alt+Delete \t", kAccelControl | kAccelOption, KeyCode::Delete),
        ok("Shift+shift+a", kAccelShift, key_for_character('A')),
        ok("\u00A0Option + F5\u3000", kAccelOption, KeyCode::F5),
        fails("", "invalid accelerator format: the text is empty"),
        fails(" \t ", "invalid accelerator format: the text is empty"),
        // "+" is the key here, and the key table has no entry for it.
        fails("Ctrl++", "unsupported accelerator key \"+\""),
        fails("Ctrl+", "unsupported accelerator key \"+\""),
        fails("Ctrl+++", "unsupported accelerator key \"+\""),
        // A second key is a token that names no modifier.
        fails("Ctrl+C+Shift", "invalid accelerator format \"Ctrl+C+Shift\": \"C\" is not a modifier"),
        fails("Hyper+K", "invalid accelerator format \"Hyper+K\": \"Hyper\" is not a modifier"),
        fails("Ctrl+Meta+K", "invalid accelerator format \"Ctrl+Meta+K\": \"Meta\" is not a modifier"),
        // Tokens are checked before the key is looked up.
        fails("Hyper+CapsLok", "invalid accelerator format \"Hyper+CapsLok\": \"Hyper\" is not a modifier"),
        fails("Ctrl+F25", "unsupported accelerator key \"F25\""),
        fails("Ctrl+Plus", "unsupported accelerator key \"Plus\""),
        fails("Ctrl+Page Up", "unsupported accelerator key \"Page Up\""),
        fails("Ctrl", "unsupported accelerator key \"Ctrl\""),
        fails("Ctrl+Shift", "unsupported accelerator key \"Shift\""),
        fails("Cmd+MediaPlayPause", "unsupported accelerator key \"MediaPlayPause\"")));

// Every "+" before the key separates two tokens, and a token with nothing in it (also before the
// first "+", and when only white space is left) makes the whole text fail: no accelerator at all,
// never the key alone.
INSTANTIATE_TEST_SUITE_P(
    EmptyTokens, ParseAccelerator,
    ::testing::Values(fails("+K", "empty token in accelerator \"+K\""),
                      fails(" + K", "empty token in accelerator \"+ K\""),
                      fails("\t+\tK ", "empty token in accelerator \"+\tK\""),
                      fails("+", "empty token in accelerator \"+\""),
                      fails("++", "empty token in accelerator \"++\""),
                      fails("++K", "empty token in accelerator \"++K\""),
                      fails("+Ctrl+K", "empty token in accelerator \"+Ctrl+K\""),
                      fails("Ctrl++K", "empty token in accelerator \"Ctrl++K\""),
                      fails("Ctrl++C", "empty token in accelerator \"Ctrl++C\""),
                      fails("Ctrl+ +C", "empty token in accelerator \"Ctrl+ +C\""),
                      fails("Ctrl + + + K", "empty token in accelerator \"Ctrl + + + K\""),
                      fails("Ctrl+Shift++K", "empty token in accelerator \"Ctrl+Shift++K\""),
                      // Only "+" characters are dropped before a final "+" key, so a space leaves an
                      // empty token.
                      fails("Shift + +", "empty token in accelerator \"Shift + +\""),
                      fails("+ +", "empty token in accelerator \"+ +\""),
                      // Tokens all filled: the key "+" itself is what fails.
                      fails("Shift+Ctrl++", "unsupported accelerator key \"+\""),
                      ok(" Shift + Ctrl + K ", kAccelShift | kAccelControl, K)));

TEST(ParseAccelerator, KeepsTheKeyNameOfCtrlPlusPlus) {
    auto parts = split_accelerator("Ctrl++");
    ASSERT_TRUE(parts.ok());
    EXPECT_EQ(*parts, (AcceleratorParts{kAccelControl, "+"}));
    // The key name is kept as written; only the lookup ignores case.
    EXPECT_EQ(*split_accelerator(" Cmd + PageUp "), (AcceleratorParts{kAccelCommand, "PageUp"}));
    EXPECT_EQ(*split_accelerator("cmd + k"), (AcceleratorParts{kAccelCommand, "k"}));
}

TEST(ParseAccelerator, CapsLockParsesItsFailureComesWithTheNativeItem) {
    auto parsed = parse_accelerator("CapsLock");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->key, KeyCode::CapsLock);
    EXPECT_EQ(parsed->modifiers, 0u);
}

struct ModifierCase {
    std::string name;
    std::uint32_t flag;
};

class ModifierNames : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierNames, NameOneModifierInAnyCase) {
    const auto& c = GetParam();
    auto parsed = parse_accelerator(c.name + "+A");
    ASSERT_TRUE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed->modifiers, c.flag) << c.name;
    EXPECT_EQ(parsed->key, key_for_character('A'));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ModifierNames,
    ::testing::Values(ModifierCase{"Shift", kAccelShift}, ModifierCase{"sHIFT", kAccelShift},
                      ModifierCase{"Ctrl", kAccelControl}, ModifierCase{"CONTROL", kAccelControl},
                      ModifierCase{"Alt", kAccelOption}, ModifierCase{"option", kAccelOption},
                      ModifierCase{"Cmd", kAccelCommand}, ModifierCase{"Command", kAccelCommand},
                      ModifierCase{"super", kAccelCommand}, ModifierCase{"CmdOrCtrl", kAccelCommand},
                      ModifierCase{"CmdOrControl", kAccelCommand},
                      ModifierCase{"commandorctrl", kAccelCommand},
                      ModifierCase{"CommandOrControl", kAccelCommand}));

} // namespace
