#pragma once
// The default window icon: 32 by 32 RGBA pixels, rows top to bottom, decoded from
// icons/32x32.png when the program is built. The pixels are the program's constant data.

#include <cstdint>
#include <span>

namespace corvanta::config {

struct IconData {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Refers to the built-in pixels; nothing is copied or allocated.
IconData default_window_icon();

} // namespace corvanta::config
