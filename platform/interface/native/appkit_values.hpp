#pragma once
// The AppKit numbers the shell's behaviour is defined in, computed from the portable values so the
// macOS backend only passes them on and the core's tests can pin them.

#include <cstdint>

#include "native/window.hpp"

namespace corvanta::native::appkit {

namespace style_mask {
inline constexpr std::uint64_t borderless = 0;
inline constexpr std::uint64_t titled = 1u << 0;
inline constexpr std::uint64_t closable = 1u << 1;
inline constexpr std::uint64_t miniaturizable = 1u << 2;
inline constexpr std::uint64_t resizable = 1u << 3;
inline constexpr std::uint64_t full_size_content_view = 1u << 15;
} // namespace style_mask

constexpr std::uint64_t style_mask_of(WindowStyle style) {
    std::uint64_t mask = style_mask::borderless;
    if (style.has(StyleFlag::Titled))
        mask |= style_mask::titled;
    if (style.has(StyleFlag::Closable))
        mask |= style_mask::closable;
    if (style.has(StyleFlag::Minimizable))
        mask |= style_mask::miniaturizable;
    if (style.has(StyleFlag::Resizable))
        mask |= style_mask::resizable;
    if (style.has(StyleFlag::FullSizeContentView))
        mask |= style_mask::full_size_content_view;
    return mask;
}

constexpr long window_level_of(WindowLevel level) {
    switch (level) {
    case WindowLevel::AboveOthers:
        return 5; // NSFloatingWindowLevel
    case WindowLevel::BelowOthers:
        return -1;
    case WindowLevel::Normal:
        break;
    }
    return 0; // NSNormalWindowLevel
}

} // namespace corvanta::native::appkit
