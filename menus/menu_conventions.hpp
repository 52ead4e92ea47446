#pragma once
// What a platform's users expect of the menus they are shown, as data: the model stays the same
// everywhere (pages see the same items, texts and accelerators), only the native tree made from
// it follows the platform. macOS shows the tree as it is; Linux desktops have no Services, no
// application hiding, and keys of their own for some standard items.

#include <optional>
#include <utility>
#include <vector>

#include "native/menu.hpp"

namespace corvanta::shell {

struct MenuConventions {
    // Items of these roles are not shown, and so carry no key.
    std::vector<native::MenuRole> hidden_roles;
    // The key an item of the role shows instead of its kind's own; none: no key.
    std::vector<std::pair<native::MenuRole, std::optional<native::Accelerator>>> accelerators;
    // Separators at a menu's start or end, or right after another, are not shown.
    bool collapse_separators = false;
    // A submenu with nothing to show is not shown, except one the platform fills with the open
    // windows.
    bool drop_empty_submenus = false;
};

MenuConventions macos_menu_conventions();
MenuConventions linux_menu_conventions();
// Those of the platform this program is built for (menu_conventions_<platform>.cpp).
const MenuConventions& platform_menu_conventions();

// The tree as the platform shows it. A page's own items (no role) keep everything they have; the
// root is kept even when nothing in it is shown.
native::MenuElement shown_tree(native::MenuElement tree, const MenuConventions& conventions);

} // namespace corvanta::shell
