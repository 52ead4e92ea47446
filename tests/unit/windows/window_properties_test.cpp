// Settings to native properties: the list a new window is built from and the difference a setter
// sends come from one function, so a setting reaches the window the same way at both times.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "windows/window_properties.hpp"

namespace {

using namespace corvanta;
using windows::AskAgain;
using windows::WindowSettings;
namespace change = native::window_change;

std::vector<std::size_t> kinds(const std::vector<native::WindowChange>& properties) {
    std::vector<std::size_t> out;
    for (const auto& p : properties)
        out.push_back(p.index());
    return out;
}

template <typename T> std::size_t kind() {
    return native::WindowChange(T{}).index();
}

TEST(WindowProperties, NothingChangedSendsNothing) {
    WindowSettings s;
    s.title = "same";
    s.background_color = native::Rgba{1, 2, 3, 4};
    s.icon = native::RgbaImage::checked(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1).value();
    EXPECT_TRUE(windows::changed_properties(s, s, {2.0, {}}).empty());
    WindowSettings copy = s; // another record holding equal pixels
    copy.icon = native::RgbaImage::checked(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1).value();
    EXPECT_TRUE(windows::changed_properties(s, copy, {2.0, {}}).empty());
}

// Each setting changes the property (or properties) that depend on it, and nothing else.
TEST(WindowProperties, OneSettingSendsWhatDependsOnIt) {
    struct Case {
        const char* name;
        std::function<void(WindowSettings&)> write;
        std::vector<std::size_t> sent;
    } cases[] = {
        {"title", [](WindowSettings& s) { s.title = "new"; }, {kind<change::Title>()}},
        {"resizable", [](WindowSettings& s) { s.resizable = false; }, {kind<change::Style>()}},
        {"decorations", [](WindowSettings& s) { s.decorations = false; }, {kind<change::Style>()}},
        {"title_bar_style",
         [](WindowSettings& s) { windows::apply_title_bar_style(config::TitleBarStyle::Overlay, s.mac); },
         {kind<change::Style>(), kind<change::TitleBar>()}},
        {"on_top", [](WindowSettings& s) { s.always_on_top = true; }, {kind<change::Level>()}},
        {"skip_taskbar", [](WindowSettings& s) { s.skip_taskbar = true; }, {kind<change::SkipTaskbar>()}},
        {"shadow", [](WindowSettings& s) { s.mac.has_shadow = false; }, {kind<change::Shadow>()}},
        {"colour",
         [](WindowSettings& s) { s.background_color = native::Rgba{}; },
         {kind<change::Background>()}},
        {"size",
         [](WindowSettings& s) {
             s.inner_size = windows::InnerSize{10, 10};
         },
         {kind<change::InnerSize>()}},
        {"fullscreen",
         [](WindowSettings& s) { s.fullscreen = windows::Fullscreen::Simple; },
         {kind<change::FullScreen>()}},
        {"enabled_is_no_property", [](WindowSettings& s) { s.enabled = false; }, {}},
        {"theme_is_no_property", [](WindowSettings& s) { s.theme = native::Theme::Dark; }, {}},
    };
    for (const auto& c : cases) {
        WindowSettings before;
        WindowSettings after = before;
        c.write(after);
        EXPECT_EQ(kinds(windows::changed_properties(before, after, {})), c.sent) << c.name;
    }
}

// A limit that moves the clamped size sends only the limit: the window system keeps the window
// within it, and a window the user resized keeps its size.
TEST(WindowProperties, LimitsAloneDoNotResize) {
    WindowSettings before;
    before.inner_size = windows::InnerSize{400, 300};
    WindowSettings after = before;
    after.constraints.min_width = windows::Dimension{500};
    auto sent = windows::changed_properties(before, after, {});
    EXPECT_EQ(kinds(sent), std::vector<std::size_t>{kind<change::SizeLimits>()});

    after.inner_size = windows::InnerSize{450, 300};
    sent = windows::changed_properties(before, after, {});
    ASSERT_EQ(kinds(sent), (std::vector<std::size_t>{kind<change::InnerSize>(), kind<change::SizeLimits>()}));
    EXPECT_EQ(std::get<change::InnerSize>(sent[0]).size, (native::LogicalSize{500, 300}))
        << "within the limit";
}

// What the window system changes on its own is sent again when a setter asks, even unchanged.
TEST(WindowProperties, AskedAgainIsSentUnchanged) {
    WindowSettings s;
    s.position = native::LogicalPoint{5, 6};
    s.maximized = true;
    EXPECT_TRUE(windows::changed_properties(s, s, {}, AskAgain::Appearance).empty());
    auto sent = windows::changed_properties(s, s, {}, AskAgain::Position | AskAgain::Maximized);
    ASSERT_EQ(kinds(sent), (std::vector<std::size_t>{kind<change::Position>(), kind<change::Maximized>()}));
    EXPECT_EQ(std::get<change::Position>(sent[0]).top_left, (native::LogicalPoint{5, 6}));
    EXPECT_TRUE(std::get<change::Maximized>(sent[1]).value);
}

// The creation list has every kind once, so a difference of two lists pairs them up.
TEST(WindowProperties, CreationListsEveryKindOnce) {
    WindowSettings s;
    s.skip_taskbar = true;
    auto all = windows::window_properties(s, {});
    EXPECT_EQ(all.size(), std::variant_size_v<native::WindowChange>);
    auto sorted = kinds(all);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (const auto& p : all) {
        if (auto* skip = std::get_if<change::SkipTaskbar>(&p)) {
            EXPECT_TRUE(skip->value);
        }
    }
}

// The window's own icon wins over the application's default, which shows while it has none.
TEST(WindowProperties, IconFallsBackToTheDefault) {
    auto fallback = native::RgbaImage::checked(std::vector<std::uint8_t>{9, 9, 9, 9}, 1, 1).value();
    auto own = native::RgbaImage::checked(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1).value();
    WindowSettings before;
    WindowSettings after = before;
    after.icon = own;
    auto sent = windows::changed_properties(before, after, {1, fallback});
    ASSERT_EQ(kinds(sent), std::vector<std::size_t>{kind<change::Icon>()});
    EXPECT_EQ(std::get<change::Icon>(sent[0]).icon, own);
    for (const auto& p : windows::window_properties(before, {1, fallback})) {
        if (auto* icon = std::get_if<change::Icon>(&p)) {
            EXPECT_EQ(icon->icon, fallback);
        }
    }
}

} // namespace
