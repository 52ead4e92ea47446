#pragma once
// The one translation from window settings to native window properties: a new window is built
// from the whole list, and a change to the settings sends the entries that differ.

#include <vector>

#include "native/image.hpp"
#include "native/window.hpp"
#include "windows/window_settings.hpp"

namespace corvanta::windows {

struct PropertyContext {
    double scale = 1;              // of the window's screen: physical sizes become points with it
    native::IconView default_icon; // shown while the settings name no icon of their own
};

// State the window system (or, for the theme, the application) also changes behind the settings:
// the user resizes, moves, maximizes or leaves full screen. A setter that writes one of these asks
// again even when the settings already held its value, since the screen may no longer show it.
enum class AskAgain : unsigned {
    Nothing = 0,
    InnerSize = 1u << 0,
    Position = 1u << 1,
    Maximized = 1u << 2,
    FullScreen = 1u << 3,
    Appearance = 1u << 4,
};
constexpr AskAgain operator|(AskAgain a, AskAgain b) {
    return AskAgain(unsigned(a) | unsigned(b));
}
constexpr bool asks_again(AskAgain set, AskAgain one) {
    return (unsigned(set) & unsigned(one)) != 0;
}

// Every property, in the order a new window takes them: size before its limits and position,
// state changes last, as a window manager expects them.
std::vector<native::WindowChange> window_properties(const WindowSettings& settings,
                                                    const PropertyContext& context);

// The properties that differ between two records of one window, in the same order; nothing when
// nothing changed. Limits alone do not resize a window that exists: its inner size is sent when
// the settings' own inner size changed.
std::vector<native::WindowChange> changed_properties(const WindowSettings& before,
                                                     const WindowSettings& after,
                                                     const PropertyContext& context,
                                                     AskAgain again = AskAgain::Nothing);

} // namespace corvanta::windows
