#pragma once
// Logical (point) to physical (pixel) conversion: multiply by the scale factor and round to the
// nearest integer, saturating instead of overflowing for absurd values from outside.

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvanta::shell {

template <typename Int> Int saturating_round(double value) {
    if (std::isnan(value))
        return 0;
    double r = std::round(value);
    if (r <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (r >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

inline std::int32_t to_physical_coordinate(double logical, double scale) {
    return saturating_round<std::int32_t>(logical * scale);
}

inline std::uint32_t to_physical_length(double logical, double scale) {
    return saturating_round<std::uint32_t>(logical * scale);
}

} // namespace corvanta::shell
