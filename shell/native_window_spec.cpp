/*
 * Turns the shell's window settings into the finished spec that a backend builds a native window
 * from. The target monitor's scale is settled first, because sizes and limits given in physical
 * units are divided by it to become logical. The limits are converted next, since the inner size
 * is clamped to them. Window level and style mask come from functions that look at the settings
 * alone, and most other fields are copied unchanged.
 */
#include "shell/native_window_spec.hpp"

#include <algorithm>
#include <limits>

#include "shell/monitor_at.hpp"

namespace corvanta::shell {
namespace {

constexpr double unbounded = std::numeric_limits<double>::max();

// The screen the window opens on: the one under its requested position, else the main one.
double target_scale(const WindowSettings& s, std::span<const native::Monitor> monitors) {
    const native::Monitor* chosen = s.position ? monitor_at(monitors, *s.position) : nullptr;
    // Has no effect once the position has picked a monitor; otherwise the first primary one wins,
    // and the first in the list stands in when none is primary.
    for (const auto& m : monitors)
        if (!chosen && m.primary)
            chosen = &m;
    if (!chosen && !monitors.empty())
        chosen = &monitors.front();
    // The result is used as a divisor, so a scale of zero or less counts as 1, as does an empty
    // monitor list.
    return chosen && chosen->scale_factor > 0 ? chosen->scale_factor : 1;
}

double to_logical(double value, Unit unit, double scale) {
    return unit == Unit::Physical ? value / scale : value;
}

std::optional<double> to_logical(const std::optional<Dimension>& d, double scale) {
    if (!d)
        return std::nullopt;
    return to_logical(d->value, d->unit, scale);
}

double clamp_length(double value, std::optional<double> min, std::optional<double> max) {
    // The minimum is applied last and so wins over a smaller maximum: 500 with a maximum of 400
    // and a minimum of 600 becomes 400, then 600.
    if (max)
        value = std::min(value, *max);
    if (min)
        value = std::max(value, *min);
    return value;
}

// A limit is set only when one of its pair is; the missing side is left open.
std::optional<native::LogicalSize> size_limit(std::optional<double> width, std::optional<double> height,
                                              double open) {
    if (!width && !height)
        return std::nullopt;
    return native::LogicalSize{width.value_or(open), height.value_or(open)};
}

} // namespace

std::uint32_t style_mask_for(const WindowSettings& s) {
    using namespace style_mask;
    bool framed = s.decorations && !s.mac.titlebar_hidden;
    // The frameless mask has no closable bit to begin with, but it keeps resizable and
    // miniaturizable, so those two settings still take effect below.
    std::uint32_t mask =
        framed ? (titled | closable | miniaturizable | resizable) : (borderless | resizable | miniaturizable);
    if (!s.resizable)
        mask &= ~resizable;
    if (!s.minimizable)
        mask &= ~miniaturizable;
    if (!s.closable)
        mask &= ~closable;
    if (s.mac.full_size_content_view)
        mask |= full_size_content_view;
    return mask;
}

int window_level_for(const WindowSettings& s) {
    // On top wins when both flags are set.
    if (s.always_on_top)
        return window_level::floating;
    if (s.always_on_bottom)
        return window_level::below_normal;
    return window_level::normal;
}

bool allows_automatic_tabbing(const WindowSettings& s) {
    return s.mac.tabbing_identifier.has_value() && !s.transparent && s.decorations;
}

native::WindowSpec build_window_spec(const WindowSettings& s, const NativeWindowContext& context) {
    double scale = target_scale(s, context.monitors);
    const auto& c = s.constraints;
    auto min_width = to_logical(c.min_width, scale), min_height = to_logical(c.min_height, scale);
    auto max_width = to_logical(c.max_width, scale), max_height = to_logical(c.max_height, scale);
    // The fallback size is physical, so at scale 2 it becomes 400 by 300 logical before clamping.
    InnerSize inner = s.inner_size.value_or(InnerSize{800, 600, Unit::Physical});

    native::WindowSpec spec;
    spec.id = context.id;
    spec.title = s.title;
    spec.inner_size = {clamp_length(to_logical(inner.width, inner.unit, scale), min_width, max_width),
                       clamp_length(to_logical(inner.height, inner.unit, scale), min_height, max_height)};
    spec.position = s.position;
    // With only a minimum width of 300, the limit is 300 by -DBL_MAX, which leaves the height
    // free.
    spec.min_size = size_limit(min_width, min_height, -unbounded);
    spec.max_size = size_limit(max_width, max_height, unbounded);
    spec.resizable = s.resizable;
    spec.minimizable = s.minimizable;
    spec.maximizable = s.maximizable;
    spec.closable = s.closable;
    spec.decorations = s.decorations;
    spec.visible = s.visible;
    spec.focused = s.focused;
    spec.focusable = s.focusable;
    spec.maximized = s.maximized;
    // The spec only knows on or off, so every kind of full screen other than None becomes true.
    spec.fullscreen = s.fullscreen != Fullscreen::None;
    spec.transparent = s.transparent;
    spec.shadow = s.mac.has_shadow;
    spec.visible_on_all_workspaces = s.visible_on_all_workspaces;
    spec.content_protected = s.content_protected;
    spec.level = window_level_for(s);
    spec.style_mask = style_mask_for(s);
    spec.hidden_title = s.mac.title_hidden;
    spec.titlebar_transparent = s.mac.titlebar_transparent;
    spec.full_size_content_view = s.mac.full_size_content_view;
    spec.theme = s.theme;
    spec.background_color = s.background_color;
    spec.parent = context.parent;
    spec.icon = context.icon.value_or(context.default_icon);
    return spec;
}

} // namespace corvanta::shell
