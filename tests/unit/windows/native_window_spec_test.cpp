/*
 * Checks the step from window settings to the native specification a window is built from.
 * Settings start from a default config entry, a case changes them, and build_window_spec combines
 * them with a context that holds the monitors, ids and default icon. The result is mainly a list
 * of typed properties, which the property helper picks out by type. Sizes in it are in points, so
 * a physical size depends on the scale of the screen the window will open on. The tabbing rule is
 * tested on the settings alone, without building a specification.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doubles/window_properties.hpp"
#include "windows/native_window_spec.hpp"

namespace {

using namespace corvanta;
using windows::InnerSize;
using windows::Unit;
using windows::WindowSettings;
namespace change = native::window_change;
using corvanta::testing::property;

// Marks the open side of a limit that is given in one dimension only: dmax in a maximum, -dmax in
// a minimum.
constexpr double dmax = std::numeric_limits<double>::max();

// The settings of the default window entry (visible title bar: full-size content view on).
WindowSettings entry_defaults() {
    return windows::settings_from_entry(config::WindowEntry{});
}

struct SizeCase {
    const char* name;
    std::function<void(WindowSettings&)> configure;
    native::LogicalSize inner;
    // Empty when neither width nor height is limited; a limit on one of them fills in both.
    std::optional<native::LogicalSize> min, max;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class SpecSizes : public ::testing::TestWithParam<SizeCase> {};

// A primary display at scale 2 (2880 by 1800 pixels) and a scale-1 display to its right.
const std::vector<native::Monitor> monitors = {
    {std::nullopt, {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 2, true},
    {std::nullopt, {{2880, 0}, {1920, 1080}}, {{2880, 0}, {1920, 1080}}, 1, false},
};

TEST_P(SpecSizes, InPointsOfTheTargetScreen) {
    const auto& c = GetParam();
    auto s = entry_defaults();
    // Runs after the defaults, so a case states only what it changes from a logical 800 by 600.
    c.configure(s);
    windows::NativeWindowContext context;
    context.monitors = monitors;
    auto spec = windows::build_window_spec(s, context);
    EXPECT_EQ(property<change::InnerSize>(spec)->size, c.inner);
    EXPECT_EQ(property<change::SizeLimits>(spec)->min, c.min);
    EXPECT_EQ(property<change::SizeLimits>(spec)->max, c.max);
}

// With no size given the default is 800 by 600 pixels, which is 400 by 300 points at scale 2.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SpecSizes,
    ::testing::Values(
        SizeCase{"logical_as_is", [](WindowSettings&) {}, {800, 600}, std::nullopt, std::nullopt},
        SizeCase{"absent_is_physical_default",
                 [](WindowSettings& s) { s.inner_size.reset(); },
                 {400, 300},
                 std::nullopt,
                 std::nullopt},
        SizeCase{"physical_on_main_screen",
                 [](WindowSettings& s) {
                     // Without a position the primary screen's scale of 2 applies: 1340 / 2 = 670
                     // and 600 / 2 = 300.
                     s.inner_size = InnerSize{1340, 600, Unit::Physical};
                 },
                 {670, 300},
                 std::nullopt,
                 std::nullopt},
        SizeCase{"physical_on_screen_under_position",
                 [](WindowSettings& s) {
                     s.inner_size = InnerSize{1340, 600, Unit::Physical};
                     // The primary ends at x 1440 in points, and 2900 falls on the second screen,
                     // whose scale of 1 leaves the numbers as they are.
                     s.position = native::LogicalPoint{2900, 20};
                 },
                 {1340, 600},
                 std::nullopt,
                 std::nullopt},
        SizeCase{"min_width_only_opens_height",
                 [](WindowSettings& s) {
                     s.inner_size = InnerSize{200, 600, Unit::Logical};
                     // The minimum raises the requested width from 200 to 300; the height has no
                     // limit and keeps 600.
                     s.constraints.min_width = windows::Dimension{300, Unit::Logical};
                 },
                 {300, 600},
                 native::LogicalSize{300, -dmax},
                 std::nullopt},
        SizeCase{"max_height_only_opens_width",
                 [](WindowSettings& s) {
                     // 1000 pixels at scale 2 are 500 points, which cuts the default height of 600
                     // and leaves the width at 800.
                     s.constraints.max_height = windows::Dimension{1000, Unit::Physical};
                 },
                 {800, 500},
                 std::nullopt,
                 native::LogicalSize{dmax, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabbingCase {
    std::optional<std::string> identifier;
    bool transparent, decorations, allowed;
};

class AutomaticTabbing : public ::testing::TestWithParam<TabbingCase> {};

TEST_P(AutomaticTabbing, OnlyForDecoratedOpaqueTabGroups) {
    const auto& c = GetParam();
    WindowSettings s;
    s.mac.tabbing_identifier = c.identifier;
    s.transparent = c.transparent;
    s.decorations = c.decorations;
    EXPECT_EQ(windows::allows_automatic_tabbing(s), c.allowed);
}

// Each refused row differs from the allowed one in a single condition, which shows that any one of
// the three is enough to refuse.
INSTANTIATE_TEST_SUITE_P(Rule, AutomaticTabbing,
                         ::testing::Values(TabbingCase{std::nullopt, false, true, false},
                                           TabbingCase{"docs", false, true, true},
                                           TabbingCase{"docs", true, true, false},
                                           TabbingCase{"docs", false, false, false}));

TEST(WindowSpec, CarriesFlagsParentAndIcon) {
    // One RGBA pixel takes four bytes; the two images differ so that the icon checks can tell them
    // apart.
    auto default_pixels = native::RgbaImage::checked(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1).value();
    auto own_pixels = native::RgbaImage::checked(std::vector<std::uint8_t>{5, 6, 7, 8}, 1, 1).value();
    config::WindowEntry entry;
    entry.title = "Corvanta";
    entry.visible = false;
    entry.hidden_title = true;
    entry.fullscreen = true;
    auto s = windows::settings_from_entry(entry);

    windows::NativeWindowContext context{7, 3, {}, default_pixels};
    auto spec = windows::build_window_spec(s, context);
    EXPECT_EQ(spec.id, 7u);
    EXPECT_EQ(spec.parent, std::optional<native::WindowId>(3));
    EXPECT_EQ(property<change::Title>(spec)->text, "Corvanta");
    EXPECT_FALSE(spec.visible);
    EXPECT_EQ(property<change::FullScreen>(spec)->mode, native::FullScreenMode::Native);
    EXPECT_TRUE(property<change::TitleBar>(spec)->title_hidden);
    EXPECT_FALSE(property<change::TitleBar>(spec)->transparent);
    EXPECT_TRUE(property<change::Style>(spec)->style.has(native::StyleFlag::FullSizeContentView));
    // The entry sets no position, yet the property is still listed, with an empty value.
    EXPECT_FALSE(property<change::Position>(spec)->top_left.has_value());
    EXPECT_EQ(property<change::Icon>(spec)->icon, default_pixels);

    s.icon = own_pixels;
    // An icon on the settings wins over the context's default.
    EXPECT_EQ(property<change::Icon>(windows::build_window_spec(s, context))->icon, own_pixels);
}

// Whoever builds the window applies its state last, after size and position, and each property
// once: a window manager maximizes or fills the screen from the size it was given.
TEST(WindowSpec, ListsEachPropertyOnceWithStateLast) {
    auto spec = windows::build_window_spec(entry_defaults(), {});
    std::vector<std::size_t> kinds;
    for (const auto& p : spec.properties)
        kinds.push_back(p.index());
    // adjacent_find compares neighbours only, so a sorted copy brings repeated kinds together; two
    // properties of one type share the same index().
    auto sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // The size is unsigned, so size() - 2 below would wrap round on a shorter list.
    ASSERT_GE(spec.properties.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<change::Maximized>(spec.properties[spec.properties.size() - 2]));
    EXPECT_TRUE(std::holds_alternative<change::FullScreen>(spec.properties.back()));
}

} // namespace
