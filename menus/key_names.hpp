#pragma once
// The key names an accelerator text may use, and the physical key each one denotes.

#include <optional>
#include <string>
#include <string_view>

#include "native/menu.hpp"

namespace corvanta::menus {

// The key a name denotes, ignoring the case of ASCII letters: "a" and "KeyA" are the A key,
// "Down" and "ArrowDown" the down arrow, "Num5" and "Numpad5" the keypad 5. Letters come back as
// their upper-case character, digits and punctuation as their own. Unknown names, "+" among them,
// give nothing.
std::optional<native::KeyCode> key_from_name(std::string_view name);

// The physical key's code name ("KeyA", "Digit1", "CapsLock", "AudioVolumeUp"); empty for a key
// no accelerator can name.
std::string key_code_name(native::KeyCode key);

} // namespace corvanta::menus
