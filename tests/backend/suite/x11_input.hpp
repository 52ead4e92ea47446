#pragma once
// The user's hands on the X server (xdotool): keys go to the window that has the input focus,
// clicks to the point of the screen.

#include <string>

#include "native/menu.hpp"
#include "native/units.hpp"

namespace corvanta::native::conformance::x11 {

// Which X modifier the platform reads as Command (kModSuper): Super on Linux; GNUstep reads the
// left Alt key as Command.
enum class Command { Super, Alt };

// The xdotool name of a key combination, e.g. "ctrl+shift+z".
std::string key_name(const Accelerator&, Command);
// Gives the input focus to the visible window with this exact title, then presses the keys.
bool press(const std::string& window_title, const Accelerator&, Command);
bool click(LogicalPoint screen);
// The secondary button, as for a context menu.
bool right_click(LogicalPoint screen);
// Presses a key by its X name (e.g. "Escape") wherever the input goes now.
bool key(const std::string& name);
// Sends the visible window with this exact title what a window manager's close button sends.
bool ask_close(const std::string& window_title);
bool shows_window(const std::string& window_title);
// Openbox on the display, ready once it manages new windows; false: ended, if this process
// started it.
bool window_manager(bool on);

} // namespace corvanta::native::conformance::x11
