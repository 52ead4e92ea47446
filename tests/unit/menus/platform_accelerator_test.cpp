/*
 * Parses each accelerator text and maps the result through the Linux and macOS modifier tables,
 * then compares key and modifier mask with the pair its case expects. The rows at the end feed the
 * one parameterized test, and both tables are checked in the same run. The mapping reads the
 * parsed value, so a text that does not parse ends its run first.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/accelerator.hpp"
#include "menus/menu_conventions.hpp"
#include "menus/platform_accelerator.hpp"

namespace {

using namespace corvanta::native;
using corvanta::menus::linux_menu_conventions;
using corvanta::menus::macos_menu_conventions;
using corvanta::menus::parse_accelerator;
using corvanta::menus::platform_accelerator;

// Rows fill these members by position: text, then the Linux pair, then the macOS pair.
struct Case {
    std::string text;
    Accelerator on_linux;
    Accelerator on_macos;
};

class PlatformAccelerators : public ::testing::TestWithParam<Case> {};

// Command is Ctrl on Linux and Control moves to Super, so the two never collide; a Mac keeps
// every modifier as written. The key is the same on both.
TEST_P(PlatformAccelerators, MapModifiersByThePlatformsTable) {
    const auto& c = GetParam();
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    // An ASSERT that fails in this loop leaves the whole test body, so a failed Linux mapping
    // means macOS is not checked for that text.
    for (auto [name, conventions, expected] : {std::tuple{"linux", linux_menu_conventions(), c.on_linux},
                                               std::tuple{"macos", macos_menu_conventions(), c.on_macos}}) {
        auto mapped = platform_accelerator(*parsed, conventions.modifiers);
        ASSERT_TRUE(mapped.ok()) << c.text << " on " << name << ": " << mapped.error().message;
        EXPECT_EQ(mapped->key, expected.key) << c.text << " on " << name;
        EXPECT_EQ(mapped->modifiers, expected.modifiers) << c.text << " on " << name;
    }
}

// With Control and Super both set, the Linux exchange gives the same mask back, so this value is
// expected on both platforms.
constexpr std::uint32_t kAll = kModShift | kModControl | kModAlt | kModSuper;

// CmdOrCtrl+Q and Ctrl+Q mirror each other: the first is Control on Linux and Super on macOS, the
// second Super on Linux and Control on macOS.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlatformAccelerators,
    ::testing::Values(
        Case{"CmdOrCtrl+Q", {key_for_character('Q'), kModControl}, {key_for_character('Q'), kModSuper}},
        Case{"Ctrl+Q", {key_for_character('Q'), kModSuper}, {key_for_character('Q'), kModControl}},
        Case{"Alt+F4", {KeyCode::F4, kModAlt}, {KeyCode::F4, kModAlt}},
        Case{"Shift+Cmd+Z",
             {key_for_character('Z'), kModShift | kModControl},
             {key_for_character('Z'), kModShift | kModSuper}},
        Case{"Control+Command+F",
             {key_for_character('F'), kModControl | kModSuper},
             {key_for_character('F'), kModControl | kModSuper}},
        Case{"Option+Command+H",
             {key_for_character('H'), kModAlt | kModControl},
             {key_for_character('H'), kModAlt | kModSuper}},
        Case{"Shift+Ctrl+Alt+Super+Esc", {KeyCode::Escape, kAll}, {KeyCode::Escape, kAll}},
        // The keypad stays its own key here; AppKit's shared characters are key_equivalent's.
        Case{"Cmd+Num5", {KeyCode::Numpad5, kModControl}, {KeyCode::Numpad5, kModSuper}},
        Case{"Cmd+5", {key_for_character('5'), kModControl}, {key_for_character('5'), kModSuper}},
        Case{"NumpadEnter", {KeyCode::NumpadEnter, 0}, {KeyCode::NumpadEnter, 0}},
        Case{"F24", {KeyCode::F24, 0}, {KeyCode::F24, 0}}));

} // namespace
