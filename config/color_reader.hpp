#pragma once
// Colours from outside: "#rgb", "#rrggbb", "#rrggbbaa" (the "#" optional, surrounding space
// ignored), [r, g, b] or [r, g, b, a] byte arrays, or {"red", "green", "blue", "alpha"} objects.

#include "support/json.hpp"

#include "base/result.hpp"
#include "native/units.hpp"

namespace corvanta::config {

Result<native::Rgba> read_color(const Json& value);

} // namespace corvanta::config
