#pragma once
// Keys an accelerator text may name that no native menu item carries: Caps Lock, Num Lock and the
// volume keys. Making or updating a native item with one fails with the same error on every
// platform, so a page sees one behaviour.

#include "base/result.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

bool has_key_equivalent(native::KeyCode key);

// Ok for a key a native item can carry, otherwise the error (InvalidInput) that names the key and
// asks for a report.
Status check_key_equivalent(native::KeyCode key);

} // namespace corvanta::menus
