// Window setters and actions. A setter reads its arguments and writes the window's settings; what
// the window is sent is the difference that makes (see WindowFamily::update). An action asks the
// window to do something it cannot be told to be.

#include "commands/window_attention_values.hpp"
#include "commands/window_family.hpp"
#include "commands/window_geometry_args.hpp"
#include "commands/window_pointer_values.hpp"
#include "config/color_reader.hpp"
#include "config/window_appearance_reader.hpp"
#include "handles/image.hpp"
#include "windows/monitor_at.hpp"
#include "windows/placement.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

namespace action = native::window_action;
using windows::AskAgain;
using windows::WindowSettings;

// Keeps the page's unit beside the numbers, so no scale is needed while arguments are read. A
// physical 800 by 600 becomes {800.0, 600.0, Physical}; conversion is left to code that knows the
// window.
windows::InnerSize inner_size_of(const Size& size) {
    if (auto* physical = std::get_if<windows::PhysicalSize>(&size))
        return {double(physical->width), double(physical->height), windows::Unit::Physical};
    // This relies on Size having just two alternatives: a third one would make std::get throw
    // here.
    const auto& logical = std::get<native::LogicalSize>(size);
    return {logical.width, logical.height, windows::Unit::Logical};
}

// A size as the two limits it sets; none clears both.
std::pair<std::optional<windows::Dimension>, std::optional<windows::Dimension>>
limit_of(const std::optional<Size>& size) {
    // The empty braces make a pair of two empty optionals, which clears width and height together.
    // A logical 400 by 300 gives 400 and 300, each tagged Logical.
    if (!size)
        return {};
    windows::InnerSize inner = inner_size_of(*size);
    return {windows::Dimension{inner.width, inner.unit}, windows::Dimension{inner.height, inner.unit}};
}

// Handles one dimension at a time and passes an empty one through, so each of the four limits in
// "set_size_constraints" can be absent on its own and can have its own unit.
std::optional<windows::Dimension> dimension_of(const std::optional<PixelUnit>& unit) {
    if (!unit)
        return std::nullopt;
    if (auto* physical = std::get_if<PhysicalPixels>(&*unit))
        return windows::Dimension{double(physical->value), windows::Unit::Physical};
    return windows::Dimension{std::get<LogicalPixels>(*unit).value, windows::Unit::Logical};
}

// The scale is a divisor and must not be zero, which is why callers pass it through usable_scale
// first. A physical (300, 150) at 1.5 becomes (200, 100); a logical position is returned unchanged
// and the scale is ignored.
native::LogicalPoint logical_point(const Position& position, double scale) {
    if (auto* physical = std::get_if<windows::PhysicalPosition>(&position))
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

// Commands that can name the new value up front are setters. Those that must first look at the
// window, such as the toggles, are actions that call update themselves, and minimizing, showing
// and focusing go out through act.
std::vector<WindowFamily::Row> WindowFamily::state_rows() {
    // A boolean "value" written into the settings.
    auto flag = [this](std::string name, std::function<void(WindowSettings&, bool)> set,
                       windows::AskAgain again = windows::AskAgain::Nothing) {
        // The setter function is copied into each Write and not moved, because the command can be
        // called many times and each call needs it again.
        return setter(
            std::move(name),
            [set = std::move(set)](const calls::ArgumentReader& args) -> Result<Write> {
                bool value = TRY(args.required<bool>("value", json::read_bool));
                return Write([set, value](WindowSettings& s) { set(s, value); });
            },
            again);
    };
    // Shared by "maximize", "unmaximize" and the toggle, so all three write the same field in the
    // same way.
    auto maximized = [](bool value) { return Write([value](WindowSettings& s) { s.maximized = value; }); };
    auto toggle_maximize = [this, maximized](native::WindowId id) {
        // The toggle starts from the window system's state, since a user can maximize a window
        // without a command. If the model still holds false while the window is maximized, this
        // writes false over false. The settings then show no difference to send, so
        // AskAgain::Maximized goes along with the write.
        if (auto taken = snapshot(id))
            update(id, maximized(!taken->state.maximized), AskAgain::Maximized);
    };
    return {
        flag("set_resizable", [](WindowSettings& s, bool v) { s.resizable = v; }),
        flag("set_minimizable", [](WindowSettings& s, bool v) { s.minimizable = v; }),
        flag("set_closable", [](WindowSettings& s, bool v) { s.closable = v; }),
        flag("set_decorations", [](WindowSettings& s, bool v) { s.decorations = v; }),
        flag("set_maximizable", [](WindowSettings& s, bool v) { s.maximizable = v; }),
        flag("set_shadow", [](WindowSettings& s, bool v) { s.mac.has_shadow = v; }),
        // On top and on bottom exclude each other: setting one clears the other.
        flag("set_always_on_top",
             [](WindowSettings& s, bool v) {
                 s.always_on_top = v;
                 // Only turning the flag on touches the other one. With on-bottom set, a true here
                 // leaves top true and bottom false, while a false leaves on-bottom as it was.
                 // Both can be off, but these two commands never leave both on.
                 if (v)
                     s.always_on_bottom = false;
             }),
        flag("set_always_on_bottom",
             [](WindowSettings& s, bool v) {
                 s.always_on_bottom = v;
                 if (v)
                     s.always_on_top = false;
             }),
        flag("set_visible_on_all_workspaces",
             [](WindowSettings& s, bool v) { s.visible_on_all_workspaces = v; }),
        flag("set_content_protected", [](WindowSettings& s, bool v) { s.content_protected = v; }),
        flag(
            "set_fullscreen",
            [](WindowSettings& s, bool v) {
                // A false here ends either kind of full screen, the simple one included, unlike
                // "set_simple_fullscreen" below.
                s.fullscreen =
                    v ? windows::Fullscreen::BorderlessOnCurrentMonitor : windows::Fullscreen::None;
            },
            AskAgain::FullScreen),
        // Leaving simple full screen leaves the native kind alone.
        flag(
            "set_simple_fullscreen",
            [](WindowSettings& s, bool v) {
                // A true replaces whichever mode was set. A false with BorderlessOnCurrentMonitor
                // in force matches neither branch, so the setting keeps its value.
                if (v)
                    s.fullscreen = windows::Fullscreen::Simple;
                else if (s.fullscreen == windows::Fullscreen::Simple)
                    s.fullscreen = windows::Fullscreen::None;
            },
            AskAgain::FullScreen),
        flag("set_skip_taskbar", [](WindowSettings& s, bool v) { s.skip_taskbar = v; }),
        flag("set_focusable", [](WindowSettings& s, bool v) { s.focusable = v; }),
        flag("set_enabled", [](WindowSettings& s, bool v) { s.enabled = v; }),
        setter("maximize", maximized(true), AskAgain::Maximized),
        setter("unmaximize", maximized(false), AskAgain::Maximized),
        action("toggle_maximize", toggle_maximize),
        // The drag region's double click: a window that cannot be resized stays as it is.
        action("internal_toggle_maximize",
               [this, toggle_maximize](native::WindowId id) {
                   // Resizability comes from the model, as the core sets it, while the toggle
                   // itself reads the snapshot. A window the model no longer has is ignored. The
                   // plain "toggle_maximize" command makes no such check.
                   auto view = m_windows.window(id);
                   if (view && view->desired.resizable)
                       toggle_maximize(id);
               }),
        action("minimize", [this](native::WindowId id) { act(id, action::Minimize{true}); }),
        action("unminimize", [this](native::WindowId id) { act(id, action::Minimize{false}); }),
        // Shown or hidden is asked of the window each time: the window system hides windows too.
        action("show",
               [this](native::WindowId id) {
                   // The wish is recorded first, and the action goes out only if the model
                   // accepted the write. It is sent even when the flag was already true.
                   // "is_visible" does not read this flag; it answers from the snapshot.
                   if (m_windows.update_desired(id, [](WindowSettings& s) { s.visible = true; }))
                       act(id, action::Show{true});
               }),
        action("hide",
               [this](native::WindowId id) {
                   if (m_windows.update_desired(id, [](WindowSettings& s) { s.visible = false; }))
                       act(id, action::Show{false});
               }),
        action("set_focus", [this](native::WindowId id) { act(id, action::Focus{}); }),
        action("request_user_attention",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   // The kind stays optional all the way: without a value the request is still
                   // sent, carrying an empty kind.
                   auto kind = TRY(args.optional<UserAttention>("value", read_user_attention));
                   return Change(
                       [this, kind](native::WindowId id) { act(id, action::RequestAttention{kind}); });
               }),
    };
}

// Sizes and limits are stored with their unit, so their commands can be plain setters. A position
// is stored as a logical point, which needs a scale or a monitor, so "set_position" and "center"
// are actions that work out the point first and then call update.
std::vector<WindowFamily::Row> WindowFamily::geometry_rows() {
    return {
        setter(
            "set_size",
            [](const calls::ArgumentReader& args) -> Result<Write> {
                // A wrong or missing size ends the command here, before a Write exists, so the
                // settings are not touched.
                auto inner = inner_size_of(TRY(args.required<Size>("value", read_size)));
                return Write([inner](WindowSettings& s) { s.inner_size = inner; });
            },
            AskAgain::InnerSize),
        // Limits are kept as the page gave them and sent in logical units of the window's scale.
        setter("set_min_size",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   // Without a value both optionals are empty, which removes the minimum again.
                   auto limit = limit_of(TRY(args.optional<Size>("value", read_size)));
                   return Write([limit](WindowSettings& s) {
                       // The tie assigns both fields from the pair, empty ones included, so a
                       // width from an earlier call cannot stay behind beside a new height. The
                       // maximum is left alone.
                       std::tie(s.constraints.min_width, s.constraints.min_height) = limit;
                   });
               }),
        setter("set_max_size",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   auto limit = limit_of(TRY(args.optional<Size>("value", read_size)));
                   return Write([limit](WindowSettings& s) {
                       std::tie(s.constraints.max_width, s.constraints.max_height) = limit;
                   });
               }),
        setter("set_size_constraints",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   auto given = TRY(args.required<SizeConstraints>("value", read_size_constraints));
                   // Replaces all four limits at once: one the page leaves out is cleared, not
                   // kept. Giving only min_width therefore drops an earlier maximum, which
                   // "set_min_size" would have left. The values are positional, so their order has
                   // to match the fields of the struct.
                   windows::SizeConstraints limits{
                       dimension_of(given.min_width), dimension_of(given.min_height),
                       dimension_of(given.max_width), dimension_of(given.max_height)};
                   return Write([limits](WindowSettings& s) { s.constraints = limits; });
               }),
        // The window's scale is read when the change runs, as the window may have moved screens.
        action("set_position",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto position = TRY(args.required<Position>("value", read_position));
                   return Change([this, position](native::WindowId id) {
                       // A physical (600, 400) becomes (300, 200) on a window at scale 2 but stays
                       // (600, 400) at scale 1, so a scale taken too early would put the window in
                       // the wrong place.
                       auto point = logical_point(position, windows::usable_scale(scale_of(id)));
                       update(
                           id, [point](WindowSettings& s) { s.position = point; }, AskAgain::Position);
                   });
               }),
        // On the work area of the monitor that shows most of the window, else the primary one.
        action("center",
               [this](native::WindowId id) {
                   // The size of the frame is known only to the window system, so centring needs a
                   // snapshot; if none can be taken there is nothing to centre and the action ends
                   // quietly.
                   auto taken = snapshot(id);
                   if (!taken)
                       return;
                   // The list has to stay in this local: the monitor pointer chosen below is used
                   // after the lookup has returned.
                   auto monitors = m_backend.desktop().monitors;
                   const native::Monitor* monitor =
                       windows::monitor_of_frame(monitors, taken->geometry.frame);
                   if (!monitor)
                       monitor = windows::primary_monitor(monitors);
                   // With no monitor at all there is no area to centre in, so the window stays
                   // where it is.
                   if (!monitor)
                       return;
                   // The sum is done in physical pixels of the chosen monitor and turned back at
                   // the end. At scale 2, with a work area of 3840 by 2100 at the origin, a
                   // logical 800 by 600 frame counts as 1600 by 1200. Centred, it starts at (1120,
                   // 450), which is stored as the logical point (560, 225).
                   windows::PhysicalMonitor area = windows::project(*monitor);
                   double scale = area.scale_factor;
                   // The frame and not the content is measured, so the title bar and borders count
                   // towards the centring. The scale is that of the monitor, the same one the work
                   // area uses; mixing in another would shift the result.
                   auto outer = windows::project(taken->geometry.frame.size, scale);
                   auto centre = windows::centre_in(area.work_area, outer);
                   native::LogicalPoint point{centre.x / scale, centre.y / scale};
                   update(
                       id, [point](WindowSettings& s) { s.position = point; }, AskAgain::Position);
               }),
    };
}

// Title, colours, theme, title bar style and icon are written into the settings. Effects, progress
// and badge go straight to the window through act, and these rows record nothing of them in the
// model.
std::vector<WindowFamily::Row> WindowFamily::appearance_rows() {
    return {
        setter("set_title",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   auto title = TRY(args.required<std::string>("value", json::read_string));
                   return Write([title](WindowSettings& s) { s.title = title; });
               }),
        setter("set_background_color",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   // No value is a valid request: it stores an empty optional and so removes the
                   // colour set before.
                   auto colour = TRY(args.optional<native::Rgba>("value", config::read_color));
                   return Write([colour](WindowSettings& s) { s.background_color = colour; });
               }),
        // GTK and AppKit both theme the whole application, as a configured theme does; the
        // application's own theme command may have changed it since.
        setter(
            "set_theme",
            [](const calls::ArgumentReader& args) -> Result<Write> {
                // Without a value the forced theme is cleared, and the "theme" query then answers
                // with what the window reports.
                auto theme = TRY(args.optional<native::Theme>("value", config::read_theme));
                return Write([theme](WindowSettings& s) { s.theme = theme; });
            },
            AskAgain::Appearance),
        setter("set_title_bar_style",
               [](const calls::ArgumentReader& args) -> Result<Write> {
                   // The style is not stored as such: it is translated into the mac settings, the
                   // same group that "set_shadow" writes to.
                   auto style =
                       TRY(args.required<config::TitleBarStyle>("value", config::read_title_bar_style));
                   return Write([style](WindowSettings& s) { windows::apply_title_bar_style(style, s.mac); });
               }),
        // The image is checked here, so a bad one is the page's error; the pixels go with the task.
        {"set_icon",
         [this](calls::Call& call) {
             // Written out by hand because the reader needs the calling web view, which the row
             // helpers do not pass on. The reader borrows `call` by reference, so it must run
             // while the call is alive. The Change it returns may run later and therefore captures
             // only `this` and the image.
             return run_change(call, [this, &call](const calls::ArgumentReader& args) -> Result<Change> {
                 // The table is that of the web view making the call, not of the window being
                 // changed, which "label" may have named as another.
                 auto table = m_resources.webview(call.caller.webview);
                 auto argument = TRY(args.required<handles::ImageArgument>("value", [&](const Json& value) {
                     return handles::read_image_argument(value, *table);
                 }));
                 // The pixels are taken out while arguments are still being read, so the Change
                 // carries its own image and does not need the resource table when it runs.
                 auto image = TRY(handles::pixels_of(std::move(argument)));
                 return Change([this, image](native::WindowId id) {
                     // The writer borrows the image by reference, which holds only as long as
                     // update runs it before returning. A writer kept for later would need its own
                     // copy.
                     update(id, [&image](WindowSettings& s) { s.icon = image; });
                 });
             });
         }},
        action("set_effects",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto effects = TRY(args.optional<config::WindowEffects>("value", read_effects));
                   action::Effects native;
                   // Without a value the default-constructed Effects is still sent. Skipping the
                   // action instead would leave the earlier effects in place.
                   if (effects) {
                       native.materials = effects->effects;
                       native.state = effects->state;
                       native.radius = effects->radius;
                       native.colour = effects->color;
                   }
                   return Change([this, native](native::WindowId id) { act(id, native); });
               }),
        action("set_progress_bar",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto state = TRY(args.required<ProgressBarState>("value", read_progress_bar_state));
                   // The fraction is worked out here, so the Change holds a finished action and
                   // not the page's argument.
                   action::Progress progress{state.status, state.fraction()};
                   return Change([this, progress](native::WindowId id) { act(id, progress); });
               }),
        action("set_badge_label",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   // An absent text is passed on as an empty optional, which stays distinct from a
                   // text of no characters.
                   auto text = TRY(args.optional<std::string>("value", read_text));
                   return Change([this, text](native::WindowId id) { act(id, action::Badge{text}); });
               }),
        action("set_badge_count",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto count = TRY(args.optional<std::int64_t>("value", json::read_i64));
                   std::optional<std::string> text;
                   // This tests whether a count was given, not whether it is zero: 0 becomes the
                   // badge "0", and only an absent count leaves the text empty. Both badge
                   // commands send the same Badge action, so they act on one badge.
                   if (count)
                       text = std::to_string(*count);
                   return Change([this, text](native::WindowId id) { act(id, action::Badge{text}); });
               }),
    };
}

std::vector<WindowFamily::Row> WindowFamily::pointer_rows() {
    auto pointer_flag = [this](std::string name, std::function<native::WindowAction(bool)> make) {
        // `action` names both this member function and the namespace alias above. The two can
        // coexist because a name before :: is looked up only among namespaces and types, so
        // `action::Cursor` still finds the alias here.
        return action(std::move(name),
                      [this, make = std::move(make)](const calls::ArgumentReader& args) -> Result<Change> {
                          bool value = TRY(args.required<bool>("value", json::read_bool));
                          // The native action is built while the arguments are read and stored in
                          // the Change, so `make` itself is not needed when the window is reached.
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
        action("set_cursor_icon",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto icon = TRY(args.required<CursorIcon>("value", read_cursor_icon));
                   return Change([this, icon](native::WindowId id) { act(id, action::Cursor{icon}); });
               }),
        // Relative to the window's content area, like every position a page gives for its window.
        action("set_cursor_position",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   auto position = TRY(args.required<Position>("value", read_position));
                   return Change([this, position](native::WindowId id) {
                       // Taken when the change runs, since the window may have moved after the
                       // page made the call. If no snapshot can be taken, the pointer is left
                       // where it is.
                       auto taken = snapshot(id);
                       if (!taken)
                           return;
                       // Only the page's offset is converted; the content origin is already
                       // logical. With the content at (100, 80), a physical (50, 30) at scale 2 is
                       // an offset of (25, 15) and moves the pointer to (125, 95).
                       auto offset =
                           logical_point(position, windows::usable_scale(taken->geometry.scale_factor));
                       // Starting from the content and not the frame keeps the title bar and
                       // borders out of the offset: (0, 0) is the content's origin.
                       const auto& content = taken->geometry.content.origin;
                       act(id, action::MoveCursor{{content.x + offset.x, content.y + offset.y}});
                   });
               }),
        action("start_dragging", [this](native::WindowId id) { act(id, action::StartMove{}); }),
        action("start_resize_dragging",
               [this](const calls::ArgumentReader& args) -> Result<Change> {
                   // An unknown direction fails while the arguments are read, so no resize is
                   // started for it.
                   auto edge = TRY(args.required<ResizeDirection>("value", read_resize_direction));
                   return Change([this, edge](native::WindowId id) { act(id, action::StartResize{edge}); });
               }),
    };
}

} // namespace corvanta::commands
