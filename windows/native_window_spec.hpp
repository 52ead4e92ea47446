#pragma once
// Turns window settings into what the native layer builds, deciding here what a platform has no
// notion of itself: the frame style, the window level, open-ended size limits and tabbing. The
// properties themselves come from window_properties.hpp, which setters use too.

#include <cstdint>
#include <optional>
#include <span>

#include "native/desktop.hpp"
#include "native/window.hpp"
#include "windows/window_settings.hpp"

namespace corvanta::windows {

native::WindowStyle window_style_for(const WindowSettings& settings);
native::WindowLevel window_level_for(const WindowSettings& settings);
// Automatic tabbing is switched off (application-wide) unless the window asks for a tab group.
bool allows_automatic_tabbing(const WindowSettings& settings);
native::FullScreenMode full_screen_mode(Fullscreen fullscreen);
// Limits in logical units of `scale`; a dimension left open is -DBL_MAX or +DBL_MAX.
native::window_change::SizeLimits size_limits_for(const SizeConstraints& constraints, double scale);
// The inner size in logical units of `scale`, within the constraints.
native::LogicalSize limited_inner_size(const InnerSize& inner, const SizeConstraints& constraints,
                                       double scale);

struct NativeWindowContext {
    native::WindowId id = 0;
    std::optional<native::WindowId> parent;
    std::span<const native::Monitor> monitors; // to convert physical sizes with the target screen's scale
    native::IconView default_icon;
};

native::WindowSpec build_window_spec(const WindowSettings& settings, const NativeWindowContext& context);

} // namespace corvanta::windows
