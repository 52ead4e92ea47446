/*
 * Checks which labels a window may have and the exact wording of the errors for bad and duplicate
 * labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "windows/window_label.hpp"

namespace {

using corvanta::windows::check_window_label;

struct LabelCase {
    std::string label;
    bool accepted;
};

class WindowLabelCheck : public ::testing::TestWithParam<LabelCase> {};

TEST_P(WindowLabelCheck, AcceptsOnlyLabelCharacters) {
    const auto& c = GetParam();
    auto status = check_window_label(c.label);
    ASSERT_EQ(status.ok(), c.accepted) << c.label;
    // The error is read only for refused labels, as an accepted status holds none.
    if (!c.accepted) {
        EXPECT_EQ(status.error().kind, corvanta::ErrorKind::Runtime);
        EXPECT_EQ(status.error().message, "runtime error: Window labels must only include alphanumeric "
                                          "characters, `-`, `/`, `:` and `_`.");
    }
}

// The empty label passes, and so do letters and digits outside ASCII. A combining accent on its
// own code point, a cut-off UTF-8 sequence and an emoji are refused. The explicit length of 4
// keeps the NUL byte in the last label; without it the string would end at "nul" and be accepted.
INSTANTIATE_TEST_SUITE_P(Labels, WindowLabelCheck,
                         ::testing::Values(LabelCase{"", true}, LabelCase{"main", true},
                                           LabelCase{"a-b/c:d_e09", true}, LabelCase{"fenêtre", true},
                                           LabelCase{"窗口٣", true}, LabelCase{"my window", false},
                                           LabelCase{"main.", false}, LabelCase{"a\\b", false},
                                           LabelCase{"tab\t", false}, LabelCase{"e\xCC\x81", false},
                                           LabelCase{"x\xC3", false}, LabelCase{"emoji😀", false},
                                           LabelCase{std::string("nul\0", 4), false}));

// Windows and web views have separate messages, each with the label put in unchanged.
TEST(DuplicateLabel, NamesTheLabelInBackquotes) {
    EXPECT_EQ(corvanta::windows::duplicate_window_label("main").message,
              "a window with label `main` already exists");
    EXPECT_EQ(corvanta::windows::duplicate_webview_label("w/1").message,
              "a webview with label `w/1` already exists");
}

} // namespace
