#pragma once
// An accelerator in the terms of the GTK backend. Linux keeps Ctrl for what macOS does with
// Command, so "CmdOrCtrl+Q" is Ctrl+Q there; Control moves to Super and Option is Alt, which
// keeps every accelerator distinct.

#include "base/result.hpp"
#include "menus/accelerator.hpp"
#include "native/menu.hpp"

namespace corvanta::shell {

// Fails for keys without key equivalent with check_key_equivalent's error, as on macOS.
Result<native::Accelerator> linux_accelerator(const ParsedAccelerator& accelerator);

} // namespace corvanta::shell
