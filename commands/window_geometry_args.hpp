#pragma once
// Sizes, positions and pixel lengths a page passes to window commands. Each comes in physical
// pixels (integers) or logical points (floating point); which one is the page's choice, and the
// window's scale factor turns one into the other later.
//
//   {"Physical": {"width": 800, "height": 600}}   {"Logical": [800.5, 600]}
//   {"Physical": {"x": -10, "y": 0}}              {"Logical": 12.5}  (a pixel unit)

#include <cstdint>
#include <optional>
#include <variant>

#include "base/result.hpp"
#include "native/units.hpp"
#include "support/json.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {

using Size = std::variant<windows::PhysicalSize, native::LogicalSize>;
using Position = std::variant<windows::PhysicalPosition, native::LogicalPoint>;

struct PhysicalPixels {
    std::int32_t value = 0;
    bool operator==(const PhysicalPixels&) const = default;
};
struct LogicalPixels {
    double value = 0;
    bool operator==(const LogicalPixels&) const = default;
};
using PixelUnit = std::variant<PhysicalPixels, LogicalPixels>;

// Each limit is optional; an absent one is no limit.
struct SizeConstraints {
    std::optional<PixelUnit> min_width, min_height, max_width, max_height;
    bool operator==(const SizeConstraints&) const = default;
};

// A map with the one key "Physical" or "Logical"; the inner value a map or a two-element array.
Result<Size> read_size(const Json& value);
Result<Position> read_position(const Json& value);
Result<PixelUnit> read_pixel_unit(const Json& value);
// {"minWidth", "minHeight", "maxWidth", "maxHeight"}, each an optional pixel unit.
Result<SizeConstraints> read_size_constraints(const Json& value);

} // namespace corvanta::commands
