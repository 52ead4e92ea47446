#pragma once
// An accelerator in the physical modifiers of the platform this program is built for: Command is
// Ctrl on Linux and stays Command on macOS. Each platform's translation is in
// platform_accelerator_<platform>.cpp, the one CMake builds for it.

#include "base/result.hpp"
#include "menus/accelerator.hpp"
#include "native/menu.hpp"

namespace corvanta::shell {

// Fails for keys without key equivalent, with check_key_equivalent's error.
Result<native::Accelerator> platform_accelerator(const ParsedAccelerator& accelerator);

} // namespace corvanta::shell
