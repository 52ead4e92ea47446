#pragma once
// The JSON answers of window queries. Members are written in the order pages see them, e.g.
//   {"name": "DP-1", "size": {...}, "position": {...}, "workArea": {"position", "size"},
//    "scaleFactor": 2.0}

#include <optional>
#include <span>
#include <string>

#include "native/desktop.hpp"
#include "native/units.hpp"
#include "support/json.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {

// The pointer on the desktop in physical pixels; not rounded, unlike window geometry.
struct CursorPosition {
    double x = 0, y = 0;
    bool operator==(const CursorPosition&) const = default;
};

Json to_json(windows::PhysicalSize size);
Json to_json(windows::PhysicalPosition position);
Json to_json(CursorPosition position);
Json to_json(native::Theme theme); // "light" or "dark"

Json monitor_json(const std::optional<std::string>& name, const windows::PhysicalMonitor& monitor);
// Projected at the monitor's own scale factor; none answers null.
Json monitor_json(const native::Monitor* monitor);
Json monitors_json(std::span<const native::Monitor> monitors);

} // namespace corvanta::commands
