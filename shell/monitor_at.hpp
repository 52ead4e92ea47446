#pragma once
// Which monitor a logical point is on.

#include <span>

#include "native/desktop.hpp"

namespace corvanta::shell {

// Whether the monitor's physical frame holds the point, converted with that monitor's own scale:
// left and top edges inclusive, right and bottom exclusive.
bool monitor_holds(const native::Monitor& monitor, native::LogicalPoint point);

// The first monitor that holds the point, or null.
const native::Monitor* monitor_at(std::span<const native::Monitor> monitors, native::LogicalPoint point);

} // namespace corvanta::shell
