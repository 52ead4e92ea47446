#pragma once
// Everything decided before a native window is built from a window entry: label checks, the
// settings, placement and the native spec. The caller supplies the registry lookups.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.hpp"
#include "config/window_entry.hpp"
#include "native/desktop.hpp"
#include "native/window.hpp"
#include "windows/native_window_spec.hpp"
#include "windows/window_settings.hpp"

namespace corvanta::windows {

struct WindowPlanContext {
    native::WindowId id = 0;
    std::function<bool(std::string_view label)> window_label_taken;
    std::function<std::optional<native::WindowId>(std::string_view label)> window_by_label;
    std::span<const native::Monitor> monitors;
    native::IconView default_icon;
};

struct WindowPlan {
    WindowSettings settings;
    native::WindowSpec spec;
    bool automatic_tabbing = false; // application-wide on AppKit; nothing to do elsewhere
};

Result<WindowPlan> plan_window(const config::WindowEntry& entry, const WindowPlanContext& context);

} // namespace corvanta::windows
