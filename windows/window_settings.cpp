/*
 * Builds the settings record of a window from its configuration entry. Most fields are copied
 * straight across, while small helpers settle the ones that need a decision: stacking level, size
 * limits, overflow margin and title bar style. Sizes and positions stay in logical units, since no
 * screen scale is known here. Optional values the entry leaves out stay empty in the record.
 */
#include "windows/window_settings.hpp"

#include <variant>

namespace corvanta::windows {
namespace {

void apply_level(const config::WindowEntry& entry, WindowSettings& s) {
    // An entry may ask for both levels, but the record never leaves here with both set: top wins.
    if (entry.always_on_top && entry.always_on_bottom) {
        s.always_on_top = true;
        s.always_on_bottom = false;
        return;
    }
    s.always_on_top = entry.always_on_top;
    s.always_on_bottom = entry.always_on_bottom;
}

// Tests for presence, not for a nonzero number: a limit of 0 is stored as 0 logical, while a
// missing one leaves the target as it was.
void set_logical(std::optional<Dimension>& target, const std::optional<double>& value) {
    if (value)
        target = Dimension{*value, Unit::Logical};
}

void apply_constraints(const config::WindowEntry& entry, SizeConstraints& c) {
    set_logical(c.min_width, entry.min_width);
    set_logical(c.min_height, entry.min_height);
    set_logical(c.max_width, entry.max_width);
    set_logical(c.max_height, entry.max_height);
}

std::optional<PhysicalSize> overflow_margin(const std::optional<config::PreventOverflow>& p) {
    if (!p)
        return std::nullopt;
    // This tests the pointer, not the flag, so false is handled here too. True gives a 0 by 0
    // margin, which still keeps the window inside the work area; false gives no margin, the same
    // as a missing option.
    if (const bool* on = std::get_if<bool>(&*p))
        return *on ? std::optional<PhysicalSize>(PhysicalSize{0, 0}) : std::nullopt;
    const auto& margin = std::get<config::OverflowMargin>(*p);
    return PhysicalSize{margin.width, margin.height};
}

} // namespace

// Applied in a fixed order so that later fields can override earlier ones where they overlap.
WindowSettings settings_from_entry(const config::WindowEntry& entry) {
    WindowSettings s;
    s.mac.title_hidden = entry.hidden_title;
    apply_title_bar_style(entry.title_bar_style, s.mac);
    if (entry.tabbing_identifier)
        s.mac.tabbing_identifier = entry.tabbing_identifier;
    if (entry.traffic_light_position)
        s.mac.traffic_light_inset =
            native::LogicalPoint{entry.traffic_light_position->x, entry.traffic_light_position->y};
    s.title = entry.title;
    // Always filled in, so a record fresh from an entry does not fall back to the native default
    // size.
    s.inner_size = InnerSize{entry.width, entry.height, Unit::Logical};
    s.focused = entry.focus;
    s.focusable = entry.focusable;
    s.visible = entry.visible;
    s.resizable = entry.resizable;
    s.fullscreen = entry.fullscreen ? Fullscreen::BorderlessOnCurrentMonitor : Fullscreen::None;
    s.decorations = entry.decorations;
    s.maximized = entry.maximized;
    apply_level(entry, s);
    s.visible_on_all_workspaces = entry.visible_on_all_workspaces;
    s.content_protected = entry.content_protected;
    s.skip_taskbar = entry.skip_taskbar;
    // Transparency needs a private-API flag that is off.
    s.theme = entry.theme;
    s.closable = entry.closable;
    s.maximizable = entry.maximizable;
    s.minimizable = entry.minimizable;
    s.mac.has_shadow = entry.shadow;
    apply_constraints(entry, s.constraints);
    s.background_color = entry.background_color;
    // A position needs both coordinates: an entry with only x leaves it empty, and that x is
    // dropped.
    if (entry.x && entry.y)
        s.position = native::LogicalPoint{*entry.x, *entry.y};
    s.center = entry.center;
    s.overflow_margin = overflow_margin(entry.prevent_overflow);
    return s;
}

// Each style writes both flags, so switching an existing record from Overlay to Transparent clears
// full_size_content_view instead of leaving it behind. The other title bar options, such as
// title_hidden, are left alone.
void apply_title_bar_style(config::TitleBarStyle style, MacWindowOptions& mac) {
    switch (style) {
    case config::TitleBarStyle::Visible:
        mac.titlebar_transparent = false;
        mac.full_size_content_view = true;
        break;
    case config::TitleBarStyle::Transparent:
        mac.titlebar_transparent = true;
        mac.full_size_content_view = false;
        break;
    case config::TitleBarStyle::Overlay:
        mac.titlebar_transparent = true;
        mac.full_size_content_view = true;
        break;
    }
}

} // namespace corvanta::windows
