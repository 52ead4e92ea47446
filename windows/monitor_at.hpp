#pragma once
// Which monitor a logical point is on.

#include <span>

#include "native/desktop.hpp"

namespace corvanta::windows {

// Whether the monitor's physical frame holds the point, converted with that monitor's own scale:
// left and top edges inclusive, right and bottom exclusive.
bool monitor_holds(const native::Monitor& monitor, native::LogicalPoint point);

// The first monitor that holds the point, or null.
const native::Monitor* monitor_at(std::span<const native::Monitor> monitors, native::LogicalPoint point);
// The first monitor whose physical frame (at its own scale) holds the pixel, or null.
const native::Monitor* monitor_at_pixel(std::span<const native::Monitor> monitors, double x, double y);
// The monitor that shows most of the frame, or null when it is on none.
const native::Monitor* monitor_of_frame(std::span<const native::Monitor> monitors,
                                        const native::LogicalRect& frame);
const native::Monitor* primary_monitor(std::span<const native::Monitor> monitors);

} // namespace corvanta::windows
