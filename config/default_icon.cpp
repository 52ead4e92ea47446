#include "config/default_icon.hpp"

#include <cstddef>

namespace corvanta::config {
namespace generated {
// Defined in the source generated from icons/32x32.png.
extern const std::uint32_t default_icon_width;
extern const std::uint32_t default_icon_height;
extern const std::size_t default_icon_size;
extern const std::uint8_t default_icon_rgba[];
} // namespace generated

IconData default_window_icon() {
    return {std::span<const std::uint8_t>(generated::default_icon_rgba, generated::default_icon_size),
            generated::default_icon_width, generated::default_icon_height};
}

} // namespace corvanta::config
