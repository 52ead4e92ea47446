/*
 * Maps window settings to the native window specification. build_window_spec picks a scale from
 * the monitors and passes it to window_properties, while the other public functions each translate
 * one aspect of the settings and keep no state. Lengths may arrive in logical or physical units,
 * so the functions that handle them take the target scale and convert before comparing.
 */
#include "windows/native_window_spec.hpp"

#include <algorithm>
#include <limits>

#include "windows/monitor_at.hpp"
#include "windows/window_properties.hpp"

namespace corvanta::windows {
namespace {

constexpr double unbounded = std::numeric_limits<double>::max();

// The screen the window opens on: the one under its requested position, else the main one.
double target_scale(const WindowSettings& s, std::span<const native::Monitor> monitors) {
    const native::Monitor* chosen = s.position ? monitor_at(monitors, *s.position) : nullptr;
    // A monitor found by position is kept, since the loop assigns only while nothing is chosen. A
    // position on no monitor falls through to the first primary one, as a missing position does.
    for (const auto& m : monitors)
        if (!chosen && m.primary)
            chosen = &m;
    // With no monitor marked primary, the first in the list serves.
    if (!chosen && !monitors.empty())
        chosen = &monitors.front();
    // A zero or negative scale, or an empty monitor list, becomes 1, so to_logical never divides
    // by zero with this result.
    return chosen && chosen->scale_factor > 0 ? chosen->scale_factor : 1;
}

double to_logical(double value, Unit unit, double scale) {
    // A physical 1600 at scale 2 is 800 logical; a logical value passes through unchanged.
    return unit == Unit::Physical ? value / scale : value;
}

std::optional<double> to_logical(const std::optional<Dimension>& d, double scale) {
    if (!d)
        return std::nullopt;
    return to_logical(d->value, d->unit, scale);
}

double clamp_length(double value, std::optional<double> min, std::optional<double> max) {
    if (max)
        value = std::min(value, *max);
    // The minimum is applied last and wins over a smaller maximum: 500 with maximum 300 and
    // minimum 400 becomes 300, then 400.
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

native::WindowStyle window_style_for(const WindowSettings& s) {
    using native::StyleFlag;
    // A hidden title bar counts as unframed even with decorations on. That drops Titled and
    // Closable, while Minimizable and Resizable follow their own settings either way.
    bool framed = s.decorations && !s.mac.titlebar_hidden;
    native::WindowStyle style;
    style.set(StyleFlag::Titled, framed)
        .set(StyleFlag::Closable, framed && s.closable)
        .set(StyleFlag::Minimizable, s.minimizable)
        .set(StyleFlag::Resizable, s.resizable)
        .set(StyleFlag::FullSizeContentView, s.mac.full_size_content_view);
    return style;
}

native::WindowLevel window_level_for(const WindowSettings& s) {
    // Tested first, so always_on_top wins when both flags are set.
    if (s.always_on_top)
        return native::WindowLevel::AboveOthers;
    if (s.always_on_bottom)
        return native::WindowLevel::BelowOthers;
    return native::WindowLevel::Normal;
}

native::FullScreenMode full_screen_mode(Fullscreen fullscreen) {
    switch (fullscreen) {
    case Fullscreen::None:
        return native::FullScreenMode::None;
    case Fullscreen::BorderlessOnCurrentMonitor:
        return native::FullScreenMode::Native;
    case Fullscreen::Simple:
        return native::FullScreenMode::Simple;
    }
    return native::FullScreenMode::None;
}

native::window_change::SizeLimits size_limits_for(const SizeConstraints& c, double scale) {
    auto min_width = to_logical(c.min_width, scale), min_height = to_logical(c.min_height, scale);
    auto max_width = to_logical(c.max_width, scale), max_height = to_logical(c.max_height, scale);
    // With only a minimum width of 400, the lower limit is 400 by -DBL_MAX and the upper limit
    // stays unset.
    return {size_limit(min_width, min_height, -unbounded), size_limit(max_width, max_height, unbounded)};
}

native::LogicalSize limited_inner_size(const InnerSize& inner, const SizeConstraints& c, double scale) {
    // Length and bounds are each converted from their own unit first: a physical 1000 at scale 2
    // with a logical minimum of 600 becomes 500, then 600.
    return {clamp_length(to_logical(inner.width, inner.unit, scale), to_logical(c.min_width, scale),
                         to_logical(c.max_width, scale)),
            clamp_length(to_logical(inner.height, inner.unit, scale), to_logical(c.min_height, scale),
                         to_logical(c.max_height, scale))};
}

bool allows_automatic_tabbing(const WindowSettings& s) {
    // The identifier alone is not enough: a transparent or undecorated window does not allow
    // tabbing even when it names a group.
    return s.mac.tabbing_identifier.has_value() && !s.transparent && s.decorations;
}

native::WindowSpec build_window_spec(const WindowSettings& s, const NativeWindowContext& context) {
    native::WindowSpec spec;
    spec.id = context.id;
    spec.parent = context.parent;
    spec.transparent = s.transparent;
    spec.visible = s.visible;
    spec.focused = s.focused;
    spec.properties = window_properties(s, {target_scale(s, context.monitors), context.default_icon});
    return spec;
}

} // namespace corvanta::windows
