#include "shell/monitor_at.hpp"

#include <cstdint>

#include "shell/units.hpp"

namespace corvanta::shell {

bool monitor_holds(const native::Monitor& monitor, native::LogicalPoint point) {
    double scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1;
    std::int64_t x = to_physical_coordinate(point.x, scale);
    std::int64_t y = to_physical_coordinate(point.y, scale);
    const auto& frame = monitor.frame;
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
