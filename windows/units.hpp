#pragma once
// Device pixels, and the one place logical geometry from the native layer becomes pixels:
// multiply by the scale factor and round to the nearest integer, saturating instead of
// overflowing for absurd values from outside.

#include <cmath>
#include <cstdint>
#include <limits>

#include "native/desktop.hpp"
#include "native/window.hpp"

namespace corvanta::windows {

struct PhysicalPosition {
    std::int32_t x = 0, y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};
struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const PhysicalSize&) const = default;
};
struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
    bool operator==(const PhysicalRect&) const = default;
};

template <typename Int> Int saturating_round(double value) {
    if (std::isnan(value))
        return 0;
    double r = std::round(value);
    if (r <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (r >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

inline std::int32_t to_physical_coordinate(double logical, double scale) {
    return saturating_round<std::int32_t>(logical * scale);
}

inline std::uint32_t to_physical_length(double logical, double scale) {
    return saturating_round<std::uint32_t>(logical * scale);
}

// A scale factor as used for projection: a missing or nonsensical one counts as 1.
double usable_scale(double scale_factor);

PhysicalPosition project(native::LogicalPoint point, double scale);
PhysicalSize project(native::LogicalSize size, double scale);
PhysicalRect project(const native::LogicalRect& rect, double scale);

// A window's geometry in pixels of its own scale factor.
struct PhysicalGeometry {
    PhysicalPosition outer_position;
    PhysicalSize outer_size;
    PhysicalPosition inner_position;
    PhysicalSize inner_size;
    double scale_factor = 1;
    bool operator==(const PhysicalGeometry&) const = default;
};
PhysicalGeometry project(const native::WindowGeometry& geometry);

// A monitor in pixels of its own scale factor. The work area keeps its offset from the monitor's
// origin, scaled, so monitors of different scales keep their own pixel grids.
struct PhysicalMonitor {
    PhysicalRect frame;
    PhysicalRect work_area; // the whole frame when the platform reported none
    double scale_factor = 1;
};
PhysicalMonitor project(const native::Monitor& monitor);

} // namespace corvanta::windows
