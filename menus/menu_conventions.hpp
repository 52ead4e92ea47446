#pragma once
// What a platform's users expect of the menus they are shown, as data: the model stays the same
// everywhere (pages see the same items, texts and accelerators), only the native tree made from
// it follows the platform. macOS shows the tree as it is; Linux desktops have no Services, no
// application hiding, and keys of their own for some standard items.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "native/menu.hpp"

namespace corvanta::menus {

// The native modifier each of an accelerator's modifiers becomes (native::KeyModifier flags).
struct ModifierMap {
    std::uint32_t shift = native::kModShift;
    std::uint32_t control = native::kModControl;
    std::uint32_t option = native::kModAlt;
    std::uint32_t command = native::kModSuper;
};

struct MenuConventions {
    // macOS keeps each modifier; Linux keeps Ctrl for what macOS does with Command, and Control
    // moves to Super, so every accelerator stays distinct.
    ModifierMap modifiers;
    // Who hears a key first that an item's accelerator matches.
    native::MenuKeyOrder keys = native::MenuKeyOrder::Platform;
    // The About panel's version line is the core's to write, "version (short version)", where the
    // platform's panel has one version field; a Mac's panel writes it from the two itself.
    bool about_version_line = false;
    // Items of these roles are not shown, and so carry no key.
    std::vector<native::MenuRole> hidden_roles;
    // The key an item of the role shows instead of its kind's own; none: no key.
    std::vector<std::pair<native::MenuRole, std::optional<native::Accelerator>>> accelerators;
    // Separators at a menu's start or end, or right after another, are not shown.
    bool collapse_separators = false;
    // A submenu with nothing to show is not shown.
    bool drop_empty_submenus = false;
    // The core lists the open windows in a Windows submenu (window_list.hpp); AppKit lists them
    // itself in the submenu it is told is the Windows menu.
    bool lists_windows = false;
};

MenuConventions macos_menu_conventions();
MenuConventions linux_menu_conventions();
// Those of the platform this program is built for (menu_conventions_<platform>.cpp).
const MenuConventions& platform_menu_conventions();

// The tree as the platform shows it. A page's own items (no role) keep everything they have; the
// root is kept even when nothing in it is shown.
native::MenuElement shown_tree(native::MenuElement tree, const MenuConventions& conventions);
// One item's state as the platform shows it, for an element of `role` (a submenu when `submenu`).
native::MenuItemState shown_item_state(native::MenuItemState state, native::MenuRole role, bool submenu,
                                       const MenuConventions& conventions);

} // namespace corvanta::menus
