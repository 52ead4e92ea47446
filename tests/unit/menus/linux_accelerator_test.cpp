/*
 * Follows accelerator texts through two steps: parse_accelerator reads the text, then
 * linux_accelerator turns the result into a native key and modifier mask. Each case gives the text
 * and the final accelerator, so a change in either step can fail it.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/accelerator.hpp"
#include "menus/linux_accelerator.hpp"

namespace {

using namespace corvanta::native;
using corvanta::shell::linux_accelerator;
using corvanta::shell::parse_accelerator;

struct LinuxCase {
    std::string text;
    Accelerator expected;
};

class LinuxAccelerators : public ::testing::TestWithParam<LinuxCase> {};

// Command is Ctrl on Linux; Control moves to Super so the two never collide.
TEST_P(LinuxAccelerators, MapCommandToCtrl) {
    const auto& c = GetParam();
    auto parsed = parse_accelerator(c.text);
    // Both steps return a result that may hold an error, so each is asserted before it is
    // dereferenced.
    ASSERT_TRUE(parsed.ok()) << c.text;
    auto mapped = linux_accelerator(*parsed);
    ASSERT_TRUE(mapped.ok()) << c.text << ": " << mapped.error().message;
    EXPECT_EQ(mapped->key, c.expected.key) << c.text;
    EXPECT_EQ(mapped->modifiers, c.expected.modifiers) << c.text;
}

// In "Control+Command+F" the two modifiers change places: Control becomes kModSuper and Command
// becomes kModControl, so the mask holds both. Super in the four-modifier case counts as Command,
// which is how all four bits come to be set. A key without modifiers is accepted and gives the
// mask 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinuxAccelerators,
    ::testing::Values(LinuxCase{"CmdOrCtrl+Q", {key_for_character('Q'), kModControl}},
                      LinuxCase{"Ctrl+Q", {key_for_character('Q'), kModSuper}},
                      LinuxCase{"Alt+F4", {KeyCode::F4, kModAlt}},
                      LinuxCase{"Shift+Cmd+Z", {key_for_character('Z'), kModShift | kModControl}},
                      LinuxCase{"Control+Command+F", {key_for_character('F'), kModControl | kModSuper}},
                      LinuxCase{"Option+Command+H", {key_for_character('H'), kModAlt | kModControl}},
                      LinuxCase{"Shift+Ctrl+Alt+Super+Esc",
                                {KeyCode::Escape, kModShift | kModControl | kModAlt | kModSuper}},
                      // The keypad stays its own key, unlike AppKit's shared characters.
                      LinuxCase{"Cmd+Num5", {KeyCode::Numpad5, kModControl}},
                      LinuxCase{"Cmd+5", {key_for_character('5'), kModControl}},
                      LinuxCase{"NumpadEnter", {KeyCode::NumpadEnter, 0}},
                      LinuxCase{"F24", {KeyCode::F24, 0}}));

} // namespace
