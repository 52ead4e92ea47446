#pragma once
// Where a window goes before it is built: centring on a monitor's work area and keeping it
// inside that area less an overflow margin.

#include <span>

#include "native/desktop.hpp"
#include "windows/units.hpp"
#include "windows/window_settings.hpp"

namespace corvanta::windows {

// The monitor placement works on: the first whose frame holds the requested position (converted
// with that monitor's scale; left and top edges inclusive), or the primary one when no position
// was requested. Null when there is none.
// Where a window of `size` sits centred on `area`, in signed, truncating arithmetic: a window
// larger than the area starts before its origin.
PhysicalPosition centre_in(const PhysicalRect& area, PhysicalSize size);

const native::Monitor* placement_monitor(const WindowSettings& settings,
                                         std::span<const native::Monitor> monitors);

// Applies the centre request and the overflow margin. Settings without either come back as they were.
WindowSettings place_window(WindowSettings settings, std::span<const native::Monitor> monitors);

} // namespace corvanta::windows
