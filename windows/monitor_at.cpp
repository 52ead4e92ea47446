/*
 * Finds a monitor by logical point, by pixel, by overlap with a frame or by its primary flag.
 * Results point into the caller's span, so they are valid only as long as that storage. The point
 * and pixel searches compare in physical units through project, while the overlap search stays in
 * logical ones.
 */
#include "windows/monitor_at.hpp"

#include <algorithm>
#include <cstdint>

#include "windows/units.hpp"

namespace corvanta::windows {

bool monitor_holds(const native::Monitor& monitor, native::LogicalPoint point) {
    PhysicalMonitor physical = project(monitor);
    // Uses the projected scale, not the monitor's raw one, because project replaces an unusable
    // scale with 1.
    std::int64_t x = to_physical_coordinate(point.x, physical.scale_factor);
    std::int64_t y = to_physical_coordinate(point.y, physical.scale_factor);
    const auto& frame = physical.frame;
    // 64-bit sums keep position plus size from overflowing. A frame at left 0 and 1920 wide holds
    // x 1919 but not 1920, which belongs to a neighbour starting there.
    std::int64_t left = frame.position.x, top = frame.position.y;
    return x >= left && y >= top && x < left + std::int64_t(frame.size.width) &&
           y < top + std::int64_t(frame.size.height);
}

const native::Monitor* monitor_at(std::span<const native::Monitor> monitors, native::LogicalPoint point) {
    // The point is converted anew for each monitor, so with mixed scales more than one may hold
    // it; the span's order decides.
    for (const auto& m : monitors)
        if (monitor_holds(m, point))
            return &m;
    return nullptr;
}

const native::Monitor* monitor_at_pixel(std::span<const native::Monitor> monitors, double x, double y) {
    for (const auto& m : monitors) {
        const PhysicalRect frame = project(m).frame;
        double left = frame.position.x, top = frame.position.y;
        if (x >= left && y >= top && x < left + double(frame.size.width) &&
            y < top + double(frame.size.height))
            return &m;
    }
    return nullptr;
}

const native::Monitor* monitor_of_frame(std::span<const native::Monitor> monitors,
                                        const native::LogicalRect& frame) {
    // Length shared by two intervals: 0 to 100 and 60 to 200 share 40. The floor at 0 matters
    // because two negative lengths would multiply to a positive area.
    auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };
    const native::Monitor* best = nullptr;
    double best_area = 0;
    for (const auto& m : monitors) {
        const auto& f = m.frame;
        double area = overlap(frame.origin.x, frame.origin.x + frame.size.width, f.origin.x,
                              f.origin.x + f.size.width) *
                      overlap(frame.origin.y, frame.origin.y + frame.size.height, f.origin.y,
                              f.origin.y + f.size.height);
        // Strictly greater, so a tie keeps the earlier monitor and a frame touching none leaves
        // null.
        if (area > best_area) {
            best = &m;
            best_area = area;
        }
    }
    return best;
}

const native::Monitor* primary_monitor(std::span<const native::Monitor> monitors) {
    for (const auto& m : monitors)
        if (m.primary)
            return &m;
    return nullptr;
}

} // namespace corvanta::windows
