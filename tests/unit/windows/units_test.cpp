/*
 * Checks how windows::project turns native geometry in fractional points into whole physical
 * pixels. The window tests cover rounding, scale factors that cannot be used and values outside
 * the integer range. The monitor suite feeds a table of monitors through the same projection and
 * compares the frame and the work area with the expected pixels.
 */
#include <gtest/gtest.h>

#include <limits>

#include "windows/units.hpp"

namespace {

using namespace corvanta;
using windows::PhysicalRect;

// Values are multiplied by the scale before they are rounded: 10.25 * 2 = 20.5 gives 21, where
// rounding halves to even would give 20, and 572.6 * 2 = 1145.2 gives 1145.
TEST(Projection, WindowGeometryTakesItsOwnScaleAndRoundsToNearest) {
    native::WindowGeometry g{{{10.25, -3.5}, {800.4, 600.6}}, {{10.25, 24.5}, {800.4, 572.6}}, 2};
    auto p = windows::project(g);
    EXPECT_EQ(p.outer_position, (windows::PhysicalPosition{21, -7}));
    EXPECT_EQ(p.outer_size, (windows::PhysicalSize{1601, 1201}));
    EXPECT_EQ(p.inner_position, (windows::PhysicalPosition{21, 49}));
    EXPECT_EQ(p.inner_size, (windows::PhysicalSize{1601, 1145}));
    EXPECT_EQ(p.scale_factor, 2);
}

TEST(Projection, UnusableScaleCountsAsOneAndHugeValuesSaturate) {
    for (double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        native::WindowGeometry g{{{5, 6}, {7, 8}}, {}, scale};
        EXPECT_EQ(windows::project(g).outer_position, (windows::PhysicalPosition{5, 6}));
        EXPECT_EQ(windows::project(g).scale_factor, 1);
    }
    // Values out of range stop at the limits of the target type. Positions are signed and end at
    // the int32 limits; sizes are unsigned, so -5 becomes 0.
    native::WindowGeometry huge{{{1e300, -1e300}, {1e300, -5}}, {}, 1};
    auto p = windows::project(huge);
    EXPECT_EQ(p.outer_position.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.outer_position.y, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p.outer_size, (windows::PhysicalSize{std::numeric_limits<std::uint32_t>::max(), 0}));
}

struct MonitorCase {
    const char* name;
    native::Monitor monitor;
    PhysicalRect frame, work_area;
};

class MonitorProjection : public ::testing::TestWithParam<MonitorCase> {};

// In the fractional case the frame's 100.5 * 1.5 = 150.75 gives 151 and the work area's width 999
// * 1.5 = 1498.5 gives 1499. An empty work area yields the whole frame.
TEST_P(MonitorProjection, WorkAreaKeepsItsScaledOffsetFromTheMonitor) {
    const auto& c = GetParam();
    auto p = windows::project(c.monitor);
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_EQ(p.work_area, c.work_area);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorProjection,
    ::testing::Values(
        MonitorCase{"menu_bar_at_scale_2",
                    {std::nullopt, {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 2, true},
                    {{0, 0}, {2880, 1800}},
                    {{0, 50}, {2880, 1750}}},
        // A monitor right of a scale-2 one: its pixel origin is its points times its own scale.
        MonitorCase{"second_monitor_at_scale_1",
                    {std::nullopt, {{1440, 0}, {1920, 1080}}, {{1440, 0}, {1920, 1040}}, 1, false},
                    {{1440, 0}, {1920, 1080}},
                    {{1440, 0}, {1920, 1040}}},
        MonitorCase{"fractional_offset_rounds_once",
                    {std::nullopt, {{100.5, 0}, {1000, 800}}, {{100.75, 0.5}, {999, 799}}, 1.5, false},
                    {{151, 0}, {1500, 1200}},
                    {{151, 1}, {1499, 1199}}},
        MonitorCase{"no_work_area_is_whole_frame",
                    {std::nullopt, {{100, 0}, {1000, 800}}, {}, 1, true},
                    {{100, 0}, {1000, 800}},
                    {{100, 0}, {1000, 800}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
