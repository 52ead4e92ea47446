#pragma once
// Turns window settings into what the native layer builds, deciding here what a platform has no
// notion of itself: the AppKit style mask, the window level, open-ended size limits, tabbing.

#include <cstdint>
#include <optional>
#include <span>

#include "native/desktop.hpp"
#include "native/window.hpp"
#include "shell/window_settings.hpp"

namespace corvanta::shell {

namespace style_mask {
inline constexpr std::uint32_t borderless = 0;
inline constexpr std::uint32_t titled = 1u << 0;
inline constexpr std::uint32_t closable = 1u << 1;
inline constexpr std::uint32_t miniaturizable = 1u << 2;
inline constexpr std::uint32_t resizable = 1u << 3;
inline constexpr std::uint32_t full_size_content_view = 1u << 15;
} // namespace style_mask

namespace window_level {
inline constexpr int normal = 0;
inline constexpr int floating = 5;
inline constexpr int below_normal = -1;
} // namespace window_level

std::uint32_t style_mask_for(const WindowSettings& settings);
int window_level_for(const WindowSettings& settings);
// Automatic tabbing is switched off (application-wide) unless the window asks for a tab group.
bool allows_automatic_tabbing(const WindowSettings& settings);

struct NativeWindowContext {
    native::WindowId id = 0;
    std::optional<native::WindowId> parent;
    std::span<const native::Monitor> monitors; // to convert physical sizes with the target screen's scale
    std::optional<native::IconView> icon;      // the window's own, when it names one
    native::IconView default_icon;
};

native::WindowSpec build_window_spec(const WindowSettings& settings, const NativeWindowContext& context);

} // namespace corvanta::shell
