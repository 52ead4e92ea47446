/*
 * Checks which monitor a window belongs to, how its size is kept within the work area and where
 * centring puts it. placement_monitor picks the monitor that holds the position, or the primary
 * one when no position is set; place_window returns the settings with position and inner size
 * changed where needed. The centring arithmetic runs in pixels of the chosen monitor, with halves
 * truncated towards zero, and the result is divided by the scale to give points.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "windows/placement.hpp"

namespace {

using namespace corvanta;
using windows::InnerSize;
using windows::Unit;
using windows::WindowSettings;

native::Monitor monitor(native::LogicalRect frame, native::LogicalRect work, double scale, bool primary) {
    return native::Monitor{std::nullopt, frame, work, scale, primary};
}

// A laptop display (primary, scale 2: 2880 by 1800 pixels) with an external one (scale 1) to its
// right, starting at pixel 2880.
const std::vector<native::Monitor> two_monitors = {
    monitor({{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 2, true),
    monitor({{2880, 0}, {1920, 1080}}, {{2880, 0}, {1920, 1080}}, 1, false),
};

struct MonitorCase {
    const char* name;
    std::optional<native::LogicalPoint> position;
    std::vector<native::Monitor> monitors;
    int expected; // index into monitors, -1 for none
};

void PrintTo(const MonitorCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacementMonitor : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(PlacementMonitor, ContainsPositionInItsOwnScale) {
    const auto& c = GetParam();
    WindowSettings s;
    s.position = c.position;
    const native::Monitor* chosen = windows::placement_monitor(s, c.monitors);
    // The returned pointer refers to an element of the vector that was passed in, which is why
    // subtracting data() gives its index.
    int index = chosen ? int(chosen - c.monitors.data()) : -1;
    EXPECT_EQ(index, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choice, PlacementMonitor,
    ::testing::Values(
        MonitorCase{"no_position_primary", std::nullopt, two_monitors, 0},
        MonitorCase{"no_position_primary_listed_second", std::nullopt, {two_monitors[1], two_monitors[0]}, 1},
        MonitorCase{"no_primary", std::nullopt, {two_monitors[1]}, -1},
        MonitorCase{"top_left_inclusive", native::LogicalPoint{0, 0}, two_monitors, 0},
        MonitorCase{"rounds_to_last_pixel", native::LogicalPoint{1439.6, 899.6}, two_monitors, 0},
        MonitorCase{"right_edge_exclusive", native::LogicalPoint{1440, 10}, two_monitors, -1},
        MonitorCase{"bottom_edge_exclusive", native::LogicalPoint{10, 900}, two_monitors, -1},
        MonitorCase{"second_in_its_scale", native::LogicalPoint{2900, 10}, two_monitors, 1},
        MonitorCase{"negative_outside", native::LogicalPoint{-1, 10}, two_monitors, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    std::function<void(WindowSettings&)> configure;
    std::vector<native::Monitor> monitors;
    // An empty position means that none was requested or computed; an empty size means that the
    // request had none either.
    std::optional<native::LogicalPoint> position;
    std::optional<InnerSize> inner_size;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlacement, CentresAndKeepsInsideWorkArea) {
    const auto& c = GetParam();
    WindowSettings s;
    s.inner_size = InnerSize{800, 600, Unit::Logical};
    c.configure(s);
    auto placed = windows::place_window(s, c.monitors);
    EXPECT_EQ(placed.position, c.position);
    EXPECT_EQ(placed.inner_size, c.inner_size);
    // Nothing else is touched.
    placed.position = s.position;
    placed.inner_size = s.inner_size;
    // With the two fields it may change put back, a difference here comes from some other field.
    EXPECT_TRUE(placed == s);
}

const std::vector<native::Monitor> desktop = {
    monitor({{0, 0}, {1920, 1080}}, {{0, 25}, {1920, 1055}}, 1, true)};
const std::vector<native::Monitor> laptop = {monitor({{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 1, true)};
// An empty work area makes the whole frame count, so the centred x is 100 + (1000 - 800) / 2 =
// 200.
const std::vector<native::Monitor> no_work_area = {monitor({{100, 0}, {1000, 800}}, {}, 1, true)};

InnerSize logical(double w, double h) {
    return {w, h, Unit::Logical};
}
InnerSize physical(double w, double h) {
    return {w, h, Unit::Physical};
}

// In the scaled case the work area is 2880 by 1750 pixels from y 50 and the window 1600 by 1200,
// so y is 50 + (1750 - 1200) / 2 = 325 pixels, or 162.5 points.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    ::testing::Values(
        PlaceCase{"nothing_requested", [](WindowSettings&) {}, desktop, std::nullopt, logical(800, 600)},
        PlaceCase{"centre", [](WindowSettings& s) { s.center = true; }, desktop, native::LogicalPoint{560, 252},
                  logical(800, 600)},
        // (1440 - 2000) / 2 = -280 and (875 - 1200) / 2 = -162 truncated towards zero.
        PlaceCase{"centre_larger_than_work_area",
                  [](WindowSettings& s) {
                      s.center = true;
                      s.inner_size = logical(2000, 1200);
                  },
                  laptop, native::LogicalPoint{-280, 25 - 162}, logical(2000, 1200)},
        PlaceCase{"margin_shrinks_width_only",
                  [](WindowSettings& s) {
                      s.inner_size = logical(2000, 600);
                      // The limit is the work area less the margin, 1340 by 775. Only the width
                      // exceeds it, but the size as a whole turns physical; a size that fits keeps
                      // its unit. A margin wider than the area gives a width of 0, not a negative
                      // one.
                      s.overflow_margin = windows::PhysicalSize{100, 100};
                  },
                  laptop, std::nullopt, physical(1340, 600)},
        PlaceCase{"fits_within_margin_unchanged",
                  [](WindowSettings& s) { s.overflow_margin = windows::PhysicalSize{100, 100}; }, laptop,
                  std::nullopt, logical(800, 600)},
        PlaceCase{"prevent_overflow_then_centre",
                  [](WindowSettings& s) {
                      s.center = true;
                      s.inner_size = logical(2000, 1200);
                      // The size is cut to the full work area before centring, so the window lands
                      // on the area's top left corner and not at a negative x.
                      s.overflow_margin = windows::PhysicalSize{0, 0};
                  },
                  laptop, native::LogicalPoint{0, 25}, physical(1440, 875)},
        PlaceCase{"margin_larger_than_area",
                  [](WindowSettings& s) { s.overflow_margin = windows::PhysicalSize{5000, 10}; }, laptop,
                  std::nullopt, physical(0, 600)},
        PlaceCase{"centre_scaled_monitor", [](WindowSettings& s) { s.center = true; }, two_monitors,
                  native::LogicalPoint{320, 162.5}, logical(800, 600)},
        PlaceCase{"default_size_is_physical",
                  [](WindowSettings& s) {
                      s.center = true;
                      // An absent size counts as 800 by 600 pixels when centring, so x is (2880 -
                      // 800) / 2 = 1040 pixels, halved to points. The size itself stays absent.
                      s.inner_size.reset();
                  },
                  two_monitors, native::LogicalPoint{1040 / 2.0, (50 + 575) / 2.0}, std::nullopt},
        PlaceCase{"constraints_clamp_desired_size",
                  [](WindowSettings& s) {
                      s.center = true;
                      s.constraints.max_width = windows::Dimension{500, Unit::Logical};
                      // Centring uses the limited size, 500 by 1000: x is (1920 - 500) / 2 = 710,
                      // and (1055 - 1000) / 2 truncates to 27 below the area's top. The returned
                      // size stays as requested.
                      s.constraints.min_height = windows::Dimension{1000, Unit::Physical};
                  },
                  desktop, native::LogicalPoint{710, 25 + 27}, logical(800, 600)},
        PlaceCase{"whole_frame_without_work_area", [](WindowSettings& s) { s.center = true; }, no_work_area,
                  native::LogicalPoint{200, 100}, logical(800, 600)},
        PlaceCase{"position_off_every_monitor",
                  [](WindowSettings& s) {
                      s.center = true;
                      // No monitor holds this point, so there is no area to centre in and the
                      // position stays.
                      s.position = native::LogicalPoint{-5000, 0};
                  },
                  desktop, native::LogicalPoint{-5000, 0}, logical(800, 600)},
        PlaceCase{"position_picks_second_monitor",
                  [](WindowSettings& s) {
                      s.center = true;
                      // The position only selects the monitor here; centring then replaces it.
                      s.position = native::LogicalPoint{3000, 100};
                  },
                  two_monitors, native::LogicalPoint{2880 + 560, 240}, logical(800, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
