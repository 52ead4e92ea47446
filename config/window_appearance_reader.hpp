#pragma once
// How a window looks, read from outside: the theme, the title-bar style and the window effects.
// The same words serve a window entry and the commands that change a window later.

#include "support/json.hpp"

#include "base/result.hpp"
#include "config/window_entry.hpp"

namespace corvanta::config {

// A string, lower-cased: "dark" is dark, any other text light.
Result<native::Theme> read_theme(const Json& value);
// A string, lower-cased: "transparent" or "overlay", any other text the visible style.
Result<TitleBarStyle> read_title_bar_style(const Json& value);
// {"effects": [names], "state"?, "radius"?, "color"?}; effect and state names are exact.
Result<WindowEffects> read_window_effects(const Json& value);

} // namespace corvanta::config
