#pragma once
// The native form of a menu tree: what a platform shows for a menu installed as a menu bar or
// popped up.

#include "base/result.hpp"
#include "menus/menu_element.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

// `roles` are the submenus an installed application menu hands the platform, beside the roles
// given to submenus directly. The tree must have passed check_tree_shape: this walk recurses.
native::MenuElement native_tree(const MenuElement& menu, const InstalledRoles& roles = {});
// What the element's own native item shows, before a platform's conventions.
native::MenuItemState native_item_state(const MenuElement& element);

} // namespace corvanta::menus
