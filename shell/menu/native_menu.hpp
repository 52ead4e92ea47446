#pragma once
// The native form of a menu tree: what a platform shows for a menu installed as a menu bar or
// popped up. Images are borrowed from the model, which must outlive the tree's use.

#include "native/menu.hpp"
#include "shell/menu/menu_element.hpp"
#include "support/result.hpp"

namespace corvanta::shell {

// `roles` are the submenus an installed application menu hands the platform, beside the roles
// given to submenus directly.
native::MenuElement native_tree(const MenuElement& menu, const InstalledRoles& roles = {});

// Native items cannot carry every key a text names (Caps Lock, Num Lock, the volume keys): the
// error for the first such accelerator in the element or below it.
Status check_accelerators(const MenuElement& element);

// The element with that handle in the tree under `root` (itself included), or null.
MenuElement::Ptr find_by_handle(const MenuElement::Ptr& root, native::MenuHandle handle);

} // namespace corvanta::shell
