/*
 * Converts logical geometry to physical pixels, scaling origins and sizes separately. The window
 * and monitor overloads first settle the scale with usable_scale and return it with the result;
 * the point, size and rectangle overloads pass on the scale they are given.
 */
#include "windows/units.hpp"

namespace corvanta::windows {

double usable_scale(double scale_factor) {
    // Zero, negative, infinite and NaN scales all become 1; NaN fails the first comparison.
    return scale_factor > 0 && std::isfinite(scale_factor) ? scale_factor : 1;
}

PhysicalPosition project(native::LogicalPoint point, double scale) {
    return {to_physical_coordinate(point.x, scale), to_physical_coordinate(point.y, scale)};
}

PhysicalSize project(native::LogicalSize size, double scale) {
    return {to_physical_length(size.width, scale), to_physical_length(size.height, scale)};
}

PhysicalRect project(const native::LogicalRect& rect, double scale) {
    return {project(rect.origin, scale), project(rect.size, scale)};
}

PhysicalGeometry project(const native::WindowGeometry& g) {
    double scale = usable_scale(g.scale_factor);
    return {project(g.frame.origin, scale), project(g.frame.size, scale), project(g.content.origin, scale),
            project(g.content.size, scale), scale};
}

PhysicalMonitor project(const native::Monitor& m) {
    double scale = usable_scale(m.scale_factor);
    PhysicalMonitor out{project(m.frame, scale), {}, scale};
    // A work area without width or height is taken as not known, and the whole frame stands in for
    // it.
    bool known = m.work_area.size.width > 0 && m.work_area.size.height > 0;
    if (!known) {
        out.work_area = out.frame;
        return out;
    }
    // The offset from the frame is scaled by itself and added to the projected frame origin: frame
    // x 100 and work area x 110 at scale 1.5 give 150 + 15 = 165.
    auto offset = project(native::LogicalPoint{m.work_area.origin.x - m.frame.origin.x,
                                               m.work_area.origin.y - m.frame.origin.y},
                          scale);
    out.work_area = {{saturating_round<std::int32_t>(double(out.frame.position.x) + offset.x),
                      saturating_round<std::int32_t>(double(out.frame.position.y) + offset.y)},
                     project(m.work_area.size, scale)};
    return out;
}

} // namespace corvanta::windows
