#pragma once
// Native windows: what the core decides when one is made, and what only the window system knows.

#include <cstdint>
#include <optional>
#include <string>

#include "native/units.hpp"

namespace corvanta::native {

// Everything the native window needs, already decided by the core.
struct WindowSpec {
    WindowId id = 0;
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalPoint> position; // top-left of the window, logical; none: platform centres it
    std::optional<LogicalSize> min_size;  // a missing dimension is -DBL_MAX / +DBL_MAX already filled in
    std::optional<LogicalSize> max_size;
    bool resizable = true, minimizable = true, maximizable = true, closable = true;
    bool decorations = true, visible = true, focused = true, focusable = true;
    bool maximized = false, fullscreen = false, transparent = false, shadow = true;
    bool visible_on_all_workspaces = false, content_protected = false, skip_taskbar = false;
    int level = 0;                // 0 normal, 5 above others, -1 below others
    std::uint32_t style_mask = 0; // AppKit style mask bits, computed by the core
    bool hidden_title = false;
    bool titlebar_transparent = false;
    bool full_size_content_view = false;
    std::optional<Theme> theme;
    std::optional<Rgba> background_color;
    std::optional<WindowId> parent;
    IconView icon;
};

struct WindowGeometry {
    PhysicalPosition outer_position;
    PhysicalSize outer_size;
    PhysicalPosition inner_position;
    PhysicalSize inner_size; // the web view's frame when the window holds one, else the content area
    double scale_factor = 1;
};

// Maximized, minimized (iconified) and full-screen, as the window system reports them. A change of
// `fullscreen` marks a full-screen transition: the geometry reports around it belong to it.
struct WindowState {
    bool maximized = false, minimized = false, fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// The facts only the window system knows, read at once.
struct WindowSnapshot {
    WindowGeometry geometry;
    WindowState state;
    bool focused = false;
    bool visible = false;
};

enum class WindowAction {
    Close, // no further close question; the closing fact follows before the call returns
};

} // namespace corvanta::native
