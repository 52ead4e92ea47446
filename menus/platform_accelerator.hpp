#pragma once
// An accelerator in a platform's physical modifiers, by the platform's table of them
// (MenuConventions::modifiers): Command stays Command on macOS and is Ctrl on Linux.

#include "base/result.hpp"
#include "menus/accelerator.hpp"
#include "menus/menu_conventions.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

// Fails for keys without key equivalent, with check_key_equivalent's error, on every platform.
Result<native::Accelerator>
platform_accelerator(const ParsedAccelerator& accelerator,
                     const ModifierMap& modifiers = platform_menu_conventions().modifiers);

} // namespace corvanta::menus
