/*
 * Expands a settings record into a flat list of native window changes, and reduces two records to
 * the entries that take a window from one to the other. For the second job both records are
 * expanded with the same context, so a new scale or default icon alone yields no difference.
 * Nothing is stored between calls.
 */
#include "windows/window_properties.hpp"

#include "windows/native_window_spec.hpp"

namespace corvanta::windows {
namespace {

namespace change = native::window_change;

// The Appearance flag matches no entry here, so passing it alone forces nothing into the result.
bool asked_again(const native::WindowChange& property, AskAgain again) {
    if (std::holds_alternative<change::InnerSize>(property))
        return asks_again(again, AskAgain::InnerSize);
    if (std::holds_alternative<change::Position>(property))
        return asks_again(again, AskAgain::Position);
    if (std::holds_alternative<change::Maximized>(property))
        return asks_again(again, AskAgain::Maximized);
    if (std::holds_alternative<change::FullScreen>(property))
        return asks_again(again, AskAgain::FullScreen);
    return false;
}

bool differs(const native::WindowChange& was, const native::WindowChange& now, const WindowSettings& before,
             const WindowSettings& after) {
    // The listed size has already been fitted to the limits, so comparing entries could report a
    // resize when only a limit moved. The unfitted sizes in the settings are compared instead.
    if (std::holds_alternative<change::InnerSize>(now))
        return before.inner_size != after.inner_size;
    return was != now;
}

} // namespace

std::vector<native::WindowChange> window_properties(const WindowSettings& s, const PropertyContext& context) {
    InnerSize inner = s.inner_size.value_or(InnerSize{800, 600, Unit::Physical});
    return {
        change::Title{s.title},
        change::Style{window_style_for(s)},
        change::TitleBar{s.mac.titlebar_transparent, s.mac.title_hidden},
        change::InnerSize{limited_inner_size(inner, s.constraints, context.scale)},
        change::Position{s.position},
        size_limits_for(s.constraints, context.scale),
        change::Maximizable{s.maximizable},
        change::Level{window_level_for(s)},
        change::AllWorkspaces{s.visible_on_all_workspaces},
        change::SkipTaskbar{s.skip_taskbar},
        change::Focusable{s.focusable},
        change::Shadow{s.mac.has_shadow},
        change::ContentProtected{s.content_protected},
        change::Background{s.background_color},
        change::Icon{s.icon ? s.icon : context.default_icon},
        change::Maximized{s.maximized},
        change::FullScreen{full_screen_mode(s.fullscreen)},
    };
}

// Both lists come from one function, so their entries pair up one to one.
std::vector<native::WindowChange> changed_properties(const WindowSettings& before,
                                                     const WindowSettings& after,
                                                     const PropertyContext& context, AskAgain again) {
    auto was = window_properties(before, context);
    auto now = window_properties(after, context);
    std::vector<native::WindowChange> out;
    // With equal records and again set to Position | InnerSize, the result is InnerSize, then
    // Position: list order decides, not flag order. Each entry is tested before it is moved from,
    // and no index is visited twice.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (asked_again(now[i], again) || differs(was[i], now[i], before, after))
            out.push_back(std::move(now[i]));
    return out;
}

} // namespace corvanta::windows
