/*
 * Rewrites a window's size and position before it is built. place_window picks a monitor, works
 * out the desired size in that monitor's physical pixels, shrinks it to the work area less the
 * margin and then centres it. Shrinking must come before centring, which depends on the final
 * size. The size is written back in physical units, the position in logical ones.
 */
#include "windows/placement.hpp"

#include <algorithm>
#include <cstdint>

#include "windows/monitor_at.hpp"
#include "windows/units.hpp"

namespace corvanta::windows {
namespace {

double to_physical(const Dimension& d, double scale) {
    return d.unit == Unit::Logical ? d.value * scale : d.value;
}

double clamp_length(double value, const std::optional<Dimension>& min, const std::optional<Dimension>& max,
                    double scale) {
    if (max)
        value = std::min(value, to_physical(*max, scale));
    // The minimum comes last, so it wins when it exceeds the maximum.
    if (min)
        value = std::max(value, to_physical(*min, scale));
    return value;
}

PhysicalSize desired_size(const WindowSettings& s, double scale) {
    // Without a requested size, 800 by 600 physical pixels is assumed whatever the scale, and the
    // constraints still apply to it.
    InnerSize inner = s.inner_size.value_or(InnerSize{800, 600, Unit::Physical});
    double width = to_physical(Dimension{inner.width, inner.unit}, scale);
    double height = to_physical(Dimension{inner.height, inner.unit}, scale);
    width = clamp_length(width, s.constraints.min_width, s.constraints.max_width, scale);
    height = clamp_length(height, s.constraints.min_height, s.constraints.max_height, scale);
    return {saturating_round<std::uint32_t>(width), saturating_round<std::uint32_t>(height)};
}

// Shrinks any dimension past its limit; true when one was shrunk.
bool fit_within(PhysicalSize& size, const PhysicalRect& area, PhysicalSize margin) {
    // The lengths are unsigned, so a margin larger than the area would wrap to a huge limit; it
    // gives 0 instead.
    auto limit = [](std::uint32_t length, std::uint32_t m) { return length > m ? length - m : 0u; };
    std::uint32_t max_width = limit(area.size.width, margin.width);
    std::uint32_t max_height = limit(area.size.height, margin.height);
    // Must be worked out before the two assignments below, after which neither comparison could be
    // true.
    bool shrunk = size.width > max_width || size.height > max_height;
    size.width = std::min(size.width, max_width);
    size.height = std::min(size.height, max_height);
    return shrunk;
}

// Signed, truncating division, so a window larger than the area starts before its origin.
std::int32_t centred(std::int32_t origin, std::uint32_t area_length, std::uint32_t window_length) {
    // An area of 1000 and a window of 1201 give -201 / 2 = -100. Without the signed casts the
    // difference would wrap to a large positive offset.
    std::int64_t offset = (std::int64_t(area_length) - std::int64_t(window_length)) / 2;
    return saturating_round<std::int32_t>(double(origin + offset));
}

} // namespace

PhysicalPosition centre_in(const PhysicalRect& area, PhysicalSize size) {
    return {centred(area.position.x, area.size.width, size.width),
            centred(area.position.y, area.size.height, size.height)};
}

const native::Monitor* placement_monitor(const WindowSettings& settings,
                                         std::span<const native::Monitor> monitors) {
    // A requested position on no monitor gives null and not the primary monitor, and place_window
    // then returns the settings untouched.
    if (settings.position)
        return monitor_at(monitors, *settings.position);
    for (const auto& m : monitors)
        if (m.primary)
            return &m;
    return nullptr;
}

WindowSettings place_window(WindowSettings settings, std::span<const native::Monitor> monitors) {
    if (!settings.center && !settings.overflow_margin)
        return settings;
    const native::Monitor* monitor = placement_monitor(settings, monitors);
    if (!monitor)
        return settings;
    PhysicalMonitor physical = project(*monitor);
    double scale = physical.scale_factor;
    PhysicalSize size = desired_size(settings, scale);
    PhysicalRect area = physical.work_area;
    // inner_size is replaced only when something was shrunk, so a size that fits keeps its own
    // unit. The margin is applied after the constraints and can take the size below their minimum.
    if (settings.overflow_margin && fit_within(size, area, *settings.overflow_margin))
        settings.inner_size = InnerSize{double(size.width), double(size.height), Unit::Physical};
    if (settings.center) {
        PhysicalPosition centre = centre_in(area, size);
        // The centre is in physical pixels and the setting is logical: 300 at scale 1.5 becomes
        // 200. The scale comes from project, which does not let it be zero.
        settings.position = native::LogicalPoint{centre.x / scale, centre.y / scale};
    }
    return settings;
}

} // namespace corvanta::windows
