/*
 * Tests a logical point against one monitor at a time, in that monitor's physical pixels; as the
 * scale differs between monitors, a point can fit more than one, and the list's order then
 * decides.
 */
#include "shell/monitor_at.hpp"

#include <cstdint>

#include "shell/units.hpp"

namespace corvanta::shell {

bool monitor_holds(const native::Monitor& monitor, native::LogicalPoint point) {
    PhysicalMonitor physical = project(monitor);
    std::int64_t x = to_physical_coordinate(point.x, physical.scale_factor);
    std::int64_t y = to_physical_coordinate(point.y, physical.scale_factor);
    const auto& frame = physical.frame;
    // Held in 64 bits so that adding a width or height to an edge cannot overflow.
    std::int64_t left = frame.position.x, top = frame.position.y;
    return x >= left && y >= top && x < left + std::int64_t(frame.size.width) &&
           y < top + std::int64_t(frame.size.height);
}

const native::Monitor* monitor_at(std::span<const native::Monitor> monitors, native::LogicalPoint point) {
    for (const auto& m : monitors)
        if (monitor_holds(m, point))
            return &m;
    return nullptr;
}

} // namespace corvanta::shell
