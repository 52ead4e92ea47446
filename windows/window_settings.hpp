#pragma once
// The settings a native window is built from, taken from a window entry: the only record of what
// the core asked of a window. Placement may later fill in a position and a physical inner size;
// setters change them at run time. Native properties follow from them (window_properties.hpp).

#include <optional>
#include <string>

#include "config/window_entry.hpp"
#include "native/image.hpp"
#include "native/units.hpp"
#include "windows/units.hpp"

namespace corvanta::windows {

enum class Unit { Logical, Physical };

struct Dimension {
    double value = 0;
    Unit unit = Unit::Logical;
    bool operator==(const Dimension&) const = default;
};

struct InnerSize {
    double width = 0, height = 0;
    Unit unit = Unit::Logical;
    bool operator==(const InnerSize&) const = default;
};

struct SizeConstraints {
    std::optional<Dimension> min_width, min_height, max_width, max_height;
    bool operator==(const SizeConstraints&) const = default;
};

// Simple full screen covers the screen without a space of its own (macOS); only commands ask for it.
enum class Fullscreen { None, BorderlessOnCurrentMonitor, Simple };

// Options only AppKit has; the defaults are AppKit's.
struct MacWindowOptions {
    bool movable_by_window_background = false;
    bool titlebar_transparent = false;
    bool title_hidden = false;
    bool titlebar_hidden = false;
    bool titlebar_buttons_hidden = false;
    bool full_size_content_view = false;
    bool disallow_hidpi = false;
    bool has_shadow = true;
    bool automatic_tabbing = true;
    std::optional<std::string> tabbing_identifier;
    std::optional<native::LogicalPoint> traffic_light_inset;
    bool operator==(const MacWindowOptions&) const = default;
};

struct WindowSettings {
    std::string title = "Nuvet App";
    std::optional<InnerSize> inner_size; // none: the native default of 800 by 600 physical
    std::optional<native::LogicalPoint> position;
    SizeConstraints constraints;

    bool resizable = true, minimizable = true, maximizable = true, closable = true;
    bool maximized = false, visible = true, transparent = false, decorations = true;
    bool always_on_top = false, always_on_bottom = false;
    bool focused = true, focusable = true;
    bool enabled = true; // takes input
    bool content_protected = false, visible_on_all_workspaces = false;
    bool skip_taskbar = false;

    std::optional<native::Rgba> background_color;
    std::optional<native::Theme> theme;
    native::IconView icon; // none: the application's default
    Fullscreen fullscreen = Fullscreen::None;
    MacWindowOptions mac;

    bool center = false;
    std::optional<PhysicalSize> overflow_margin; // keep the window inside the work area less this

    bool operator==(const WindowSettings&) const = default;
};

WindowSettings settings_from_entry(const config::WindowEntry& entry);
// The title-bar options a style stands for.
void apply_title_bar_style(config::TitleBarStyle style, MacWindowOptions& mac);

} // namespace corvanta::windows
