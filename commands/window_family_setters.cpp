// Window setters and actions: each records what the core now wants in the window model and sends
// the native change that follows from it, on the main thread.

#include "commands/window_attention_values.hpp"
#include "commands/window_family.hpp"
#include "commands/window_geometry_args.hpp"
#include "commands/window_pointer_values.hpp"
#include "config/color_reader.hpp"
#include "config/window_appearance_reader.hpp"
#include "handles/image.hpp"
#include "windows/monitor_at.hpp"
#include "windows/native_window_spec.hpp"
#include "windows/placement.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

namespace change = native::window_change;
namespace action = native::window_action;
using shell::WindowSettings;

native::Rgba to_native(const config::Color& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

std::optional<native::Theme> to_native(const std::optional<config::Theme>& theme) {
    if (!theme)
        return std::nullopt;
    return *theme == config::Theme::Dark ? native::Theme::Dark : native::Theme::Light;
}

shell::InnerSize inner_size_of(const Size& size) {
    if (auto* physical = std::get_if<shell::PhysicalSize>(&size))
        return {double(physical->width), double(physical->height), shell::Unit::Physical};
    const auto& logical = std::get<native::LogicalSize>(size);
    return {logical.width, logical.height, shell::Unit::Logical};
}

// A size as the two limits it sets; none clears both.
std::pair<std::optional<shell::Dimension>, std::optional<shell::Dimension>>
limit_of(const std::optional<Size>& size) {
    if (!size)
        return {};
    shell::InnerSize inner = inner_size_of(*size);
    return {shell::Dimension{inner.width, inner.unit}, shell::Dimension{inner.height, inner.unit}};
}

std::optional<shell::Dimension> dimension_of(const std::optional<PixelUnit>& unit) {
    if (!unit)
        return std::nullopt;
    if (auto* physical = std::get_if<PhysicalPixels>(&*unit))
        return shell::Dimension{double(physical->value), shell::Unit::Physical};
    return shell::Dimension{std::get<LogicalPixels>(*unit).value, shell::Unit::Logical};
}

native::LogicalPoint logical_point(const Position& position, double scale) {
    if (auto* physical = std::get_if<shell::PhysicalPosition>(&position))
        return {physical->x / scale, physical->y / scale};
    return std::get<native::LogicalPoint>(position);
}

Result<config::WindowEffects> read_effects(const Json& value) {
    return config::read_window_effects(value);
}

Result<std::string> read_text(const Json& value) {
    return json::read_string(value);
}

} // namespace

std::vector<WindowFamily::Row> WindowFamily::state_rows() {
    // A boolean "value" that updates the settings and sends what follows from them.
    auto flag = [this](std::string name, std::function<void(WindowSettings&, bool)> set,
                       std::function<native::WindowChange(const WindowSettings&)> send) {
        return setter(std::move(name),
                      [this, set = std::move(set),
                       send = std::move(send)](const bridge::ArgumentReader& args) -> Result<Change> {
                          bool value = TRY(args.required<bool>("value", json::read_bool));
                          return Change([this, set, send, value](native::WindowId id) {
                              update(
                                  id, [&](WindowSettings& s) { set(s, value); },
                                  [&](const WindowSettings& s) { change(id, send(s)); });
                          });
                      });
    };
    auto style = [](const WindowSettings& s) -> native::WindowChange {
        return change::Style{shell::window_style_for(s)};
    };
    auto level = [](const WindowSettings& s) -> native::WindowChange {
        return change::Level{shell::window_level_for(s)};
    };
    auto full_screen = [](const WindowSettings& s) -> native::WindowChange {
        return change::FullScreen{shell::full_screen_mode(s.fullscreen)};
    };
    auto maximized = [this](native::WindowId id, bool value) {
        update(
            id, [&](WindowSettings& s) { s.maximized = value; },
            [&](const WindowSettings&) { change(id, change::Maximized{value}); });
    };
    auto toggle_maximize = [this, maximized](native::WindowId id) {
        if (auto taken = snapshot(id))
            maximized(id, !taken->state.maximized);
    };
    return {
        flag(
            "set_resizable", [](WindowSettings& s, bool v) { s.resizable = v; }, style),
        flag(
            "set_minimizable", [](WindowSettings& s, bool v) { s.minimizable = v; }, style),
        flag(
            "set_closable", [](WindowSettings& s, bool v) { s.closable = v; }, style),
        flag(
            "set_decorations", [](WindowSettings& s, bool v) { s.decorations = v; }, style),
        flag(
            "set_maximizable", [](WindowSettings& s, bool v) { s.maximizable = v; },
            [](const WindowSettings& s) -> native::WindowChange {
                return change::Maximizable{s.maximizable};
            }),
        flag(
            "set_shadow", [](WindowSettings& s, bool v) { s.mac.has_shadow = v; },
            [](const WindowSettings& s) -> native::WindowChange { return change::Shadow{s.mac.has_shadow}; }),
        // On top and on bottom exclude each other: setting one clears the other.
        flag(
            "set_always_on_top",
            [](WindowSettings& s, bool v) {
                s.always_on_top = v;
                if (v)
                    s.always_on_bottom = false;
            },
            level),
        flag(
            "set_always_on_bottom",
            [](WindowSettings& s, bool v) {
                s.always_on_bottom = v;
                if (v)
                    s.always_on_top = false;
            },
            level),
        flag(
            "set_visible_on_all_workspaces",
            [](WindowSettings& s, bool v) { s.visible_on_all_workspaces = v; },
            [](const WindowSettings& s) -> native::WindowChange {
                return change::AllWorkspaces{s.visible_on_all_workspaces};
            }),
        flag(
            "set_content_protected", [](WindowSettings& s, bool v) { s.content_protected = v; },
            [](const WindowSettings& s) -> native::WindowChange {
                return change::ContentProtected{s.content_protected};
            }),
        flag(
            "set_fullscreen",
            [](WindowSettings& s, bool v) {
                s.fullscreen = v ? shell::Fullscreen::BorderlessOnCurrentMonitor : shell::Fullscreen::None;
            },
            full_screen),
        // Leaving simple full screen leaves the native kind alone.
        flag(
            "set_simple_fullscreen",
            [](WindowSettings& s, bool v) {
                if (v)
                    s.fullscreen = shell::Fullscreen::Simple;
                else if (s.fullscreen == shell::Fullscreen::Simple)
                    s.fullscreen = shell::Fullscreen::None;
            },
            full_screen),
        setter("set_skip_taskbar",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   bool value = TRY(args.required<bool>("value", json::read_bool));
                   return Change(
                       [this, value](native::WindowId id) { change(id, change::SkipTaskbar{value}); });
               }),
        flag(
            "set_focusable", [](WindowSettings& s, bool v) { s.focusable = v; },
            [](const WindowSettings& s) -> native::WindowChange { return change::Focusable{s.focusable}; }),
        setter("set_enabled",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   bool value = TRY(args.required<bool>("value", json::read_bool));
                   return Change([this, value](native::WindowId id) {
                       update(
                           id, [&](WindowSettings& s) { s.enabled = value; },
                           [&](const WindowSettings&) { act(id, action::Enable{value}); });
                   });
               }),
        action("maximize", [maximized](native::WindowId id) { maximized(id, true); }),
        action("unmaximize", [maximized](native::WindowId id) { maximized(id, false); }),
        action("toggle_maximize", toggle_maximize),
        // The drag region's double click: a window that cannot be resized stays as it is.
        action("internal_toggle_maximize",
               [this, toggle_maximize](native::WindowId id) {
                   auto view = m_windows.window(id);
                   if (view && view->desired.resizable)
                       toggle_maximize(id);
               }),
        action("minimize", [this](native::WindowId id) { act(id, action::Minimize{true}); }),
        action("unminimize", [this](native::WindowId id) { act(id, action::Minimize{false}); }),
        action("show",
               [this](native::WindowId id) {
                   update(
                       id, [](WindowSettings& s) { s.visible = true; },
                       [&](const WindowSettings&) { act(id, action::Show{true}); });
               }),
        action("hide",
               [this](native::WindowId id) {
                   update(
                       id, [](WindowSettings& s) { s.visible = false; },
                       [&](const WindowSettings&) { act(id, action::Show{false}); });
               }),
        action("set_focus", [this](native::WindowId id) { act(id, action::Focus{}); }),
        setter("request_user_attention",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto kind = TRY(args.optional<UserAttention>("value", read_user_attention));
                   return Change(
                       [this, kind](native::WindowId id) { act(id, action::RequestAttention{kind}); });
               }),
    };
}

std::vector<WindowFamily::Row> WindowFamily::geometry_rows() {
    // Limits are kept as the page gave them and sent in logical units of the window's scale.
    auto set_limits = [this](native::WindowId id, const std::function<void(shell::SizeConstraints&)>& set) {
        double scale = shell::usable_scale(scale_of(id));
        update(
            id, [&](WindowSettings& s) { set(s.constraints); },
            [&](const WindowSettings& s) { change(id, shell::size_limits_for(s.constraints, scale)); });
    };
    return {
        setter("set_size",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto inner = inner_size_of(TRY(args.required<Size>("value", read_size)));
                   return Change([this, inner](native::WindowId id) {
                       double scale = shell::usable_scale(scale_of(id));
                       update(
                           id, [&](WindowSettings& s) { s.inner_size = inner; },
                           [&](const WindowSettings& s) {
                               change(id, change::InnerSize{
                                              shell::limited_inner_size(inner, s.constraints, scale)});
                           });
                   });
               }),
        setter("set_min_size",
               [set_limits](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto limit = limit_of(TRY(args.optional<Size>("value", read_size)));
                   return Change([set_limits, limit](native::WindowId id) {
                       set_limits(id, [&](shell::SizeConstraints& c) {
                           std::tie(c.min_width, c.min_height) = limit;
                       });
                   });
               }),
        setter("set_max_size",
               [set_limits](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto limit = limit_of(TRY(args.optional<Size>("value", read_size)));
                   return Change([set_limits, limit](native::WindowId id) {
                       set_limits(id, [&](shell::SizeConstraints& c) {
                           std::tie(c.max_width, c.max_height) = limit;
                       });
                   });
               }),
        setter("set_size_constraints",
               [set_limits](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto given = TRY(args.required<SizeConstraints>("value", read_size_constraints));
                   shell::SizeConstraints limits{
                       dimension_of(given.min_width), dimension_of(given.min_height),
                       dimension_of(given.max_width), dimension_of(given.max_height)};
                   return Change([set_limits, limits](native::WindowId id) {
                       set_limits(id, [&](shell::SizeConstraints& c) { c = limits; });
                   });
               }),
        setter("set_position",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto position = TRY(args.required<Position>("value", read_position));
                   return Change([this, position](native::WindowId id) {
                       auto point = logical_point(position, shell::usable_scale(scale_of(id)));
                       update(
                           id, [&](WindowSettings& s) { s.position = point; },
                           [&](const WindowSettings&) { change(id, change::Position{point}); });
                   });
               }),
        // On the work area of the monitor that shows most of the window, else the primary one.
        action("center",
               [this](native::WindowId id) {
                   auto taken = snapshot(id);
                   if (!taken)
                       return;
                   auto monitors = m_backend.desktop().monitors;
                   const native::Monitor* monitor = shell::monitor_of_frame(monitors, taken->geometry.frame);
                   if (!monitor)
                       monitor = shell::primary_monitor(monitors);
                   if (!monitor)
                       return;
                   shell::PhysicalMonitor area = shell::project(*monitor);
                   double scale = area.scale_factor;
                   auto outer = shell::project(taken->geometry.frame.size, scale);
                   auto centre = shell::centre_in(area.work_area, outer);
                   native::LogicalPoint point{centre.x / scale, centre.y / scale};
                   update(
                       id, [&](WindowSettings& s) { s.position = point; },
                       [&](const WindowSettings&) { change(id, change::Position{point}); });
               }),
    };
}

std::vector<WindowFamily::Row> WindowFamily::appearance_rows() {
    return {
        setter("set_title",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto title = TRY(args.required<std::string>("value", json::read_string));
                   return Change([this, title](native::WindowId id) {
                       update(
                           id, [&](WindowSettings& s) { s.title = title; },
                           [&](const WindowSettings& s) { change(id, change::Title{s.title}); });
                   });
               }),
        setter("set_background_color",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto color = TRY(args.optional<config::Color>("value", config::read_color));
                   std::optional<native::Rgba> colour;
                   if (color)
                       colour = to_native(*color);
                   return Change([this, colour](native::WindowId id) {
                       update(
                           id, [&](WindowSettings& s) { s.background_color = colour; },
                           [&](const WindowSettings&) { change(id, change::Background{colour}); });
                   });
               }),
        // GTK and AppKit both theme the whole application, as a configured theme does.
        setter("set_theme",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto theme = to_native(TRY(args.optional<config::Theme>("value", config::read_theme)));
                   return Change([this, theme](native::WindowId id) {
                       update(
                           id, [&](WindowSettings& s) { s.theme = theme; },
                           [&](const WindowSettings&) { m_backend.set_appearance(theme); });
                   });
               }),
        setter("set_title_bar_style",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto style =
                       TRY(args.required<config::TitleBarStyle>("value", config::read_title_bar_style));
                   return Change([this, style](native::WindowId id) {
                       update(
                           id, [&](WindowSettings& s) { shell::apply_title_bar_style(style, s.mac); },
                           [&](const WindowSettings& s) {
                               change(id, change::TitleBar{s.mac.titlebar_transparent, s.mac.title_hidden});
                               change(id, change::Style{shell::window_style_for(s)});
                           });
                   });
               }),
        // The image is checked here, so a bad one is the page's error; the pixels go with the task.
        {"set_icon",
         [this](bridge::Call& call) {
             return run_change(call, [this, &call](const bridge::ArgumentReader& args) -> Result<Change> {
                 auto table = m_resources.webview(call.caller.webview);
                 auto argument = TRY(args.required<bridge::ImageArgument>(
                     "value", [&](const Json& value) { return bridge::read_image_argument(value, *table); }));
                 auto image = TRY(bridge::pixels_of(std::move(argument)));
                 return Change([this, image](native::WindowId id) { change(id, change::Icon{image}); });
             });
         }},
        setter("set_effects",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto effects = TRY(args.optional<config::WindowEffects>("value", read_effects));
                   action::Effects native;
                   if (effects) {
                       native.materials = effects->effects;
                       native.state = effects->state;
                       native.radius = effects->radius;
                       if (effects->color)
                           native.colour = to_native(*effects->color);
                   }
                   return Change([this, native](native::WindowId id) { act(id, native); });
               }),
        setter("set_progress_bar",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto state = TRY(args.required<ProgressBarState>("value", read_progress_bar_state));
                   action::Progress progress{state.status, state.fraction()};
                   return Change([this, progress](native::WindowId id) { act(id, progress); });
               }),
        setter("set_badge_label",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto text = TRY(args.optional<std::string>("value", read_text));
                   return Change([this, text](native::WindowId id) { act(id, action::Badge{text}); });
               }),
        setter("set_badge_count",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto count = TRY(args.optional<std::int64_t>("value", json::read_i64));
                   std::optional<std::string> text;
                   if (count)
                       text = std::to_string(*count);
                   return Change([this, text](native::WindowId id) { act(id, action::Badge{text}); });
               }),
    };
}

std::vector<WindowFamily::Row> WindowFamily::pointer_rows() {
    auto pointer_flag = [this](std::string name, std::function<native::WindowAction(bool)> make) {
        return setter(std::move(name),
                      [this, make = std::move(make)](const bridge::ArgumentReader& args) -> Result<Change> {
                          bool value = TRY(args.required<bool>("value", json::read_bool));
                          return Change(
                              [this, action = make(value)](native::WindowId id) { act(id, action); });
                      });
    };
    return {
        pointer_flag("set_cursor_grab", [](bool v) -> native::WindowAction { return action::CursorGrab{v}; }),
        pointer_flag("set_cursor_visible",
                     [](bool v) -> native::WindowAction { return action::CursorVisible{v}; }),
        pointer_flag("set_ignore_cursor_events",
                     [](bool v) -> native::WindowAction { return action::IgnoreCursorEvents{v}; }),
        setter("set_cursor_icon",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto icon = TRY(args.required<CursorIcon>("value", read_cursor_icon));
                   return Change([this, icon](native::WindowId id) { act(id, action::Cursor{icon}); });
               }),
        // Relative to the window's content area, like every position a page gives for its window.
        setter("set_cursor_position",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto position = TRY(args.required<Position>("value", read_position));
                   return Change([this, position](native::WindowId id) {
                       auto taken = snapshot(id);
                       if (!taken)
                           return;
                       auto offset =
                           logical_point(position, shell::usable_scale(taken->geometry.scale_factor));
                       const auto& content = taken->geometry.content.origin;
                       act(id, action::MoveCursor{{content.x + offset.x, content.y + offset.y}});
                   });
               }),
        action("start_dragging", [this](native::WindowId id) { act(id, action::StartMove{}); }),
        setter("start_resize_dragging",
               [this](const bridge::ArgumentReader& args) -> Result<Change> {
                   auto edge = TRY(args.required<ResizeDirection>("value", read_resize_direction));
                   return Change([this, edge](native::WindowId id) { act(id, action::StartResize{edge}); });
               }),
    };
}

} // namespace corvanta::commands
