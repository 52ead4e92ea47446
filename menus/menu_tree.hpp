#pragma once
// Walks over menu trees that pages put together. An element may appear in many places and at any
// depth a page chose, so every walk here keeps its own stack, visits each distinct element once,
// and a tree is measured against fixed bounds before it is shown or changed.

#include <cstddef>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "menus/menu_element.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

// Far above any real menu bar or context menu, and low enough that showing a tree never stalls
// the loop or runs a platform's menu code out of stack.
inline constexpr std::size_t kMaxMenuLevels = 64;       // the root counts as the first
inline constexpr std::size_t kMaxMenuElements = 50'000; // below the root, every appearance counted

// A change not made yet: `target` would have `children` in place of its own.
struct PendingChildren {
    const MenuElement* target = nullptr;
    const std::vector<MenuElement::Ptr>* children = nullptr;
};

// Whether the tree under `root`, with `pending` applied, can be shown: no element inside itself,
// at most kMaxMenuLevels levels and kMaxMenuElements elements. The texts are the menu layer's.
Status check_tree_shape(const MenuElement& root, std::optional<PendingChildren> pending = std::nullopt);

// Native items cannot carry every key a text names (Caps Lock, Num Lock, the volume keys): the
// error for the first such accelerator in the element or below it.
Status check_accelerators(const MenuElement& element);

// The element with that handle in the tree under `root` (itself included), or null.
MenuElement::Ptr find_by_handle(const MenuElement::Ptr& root, native::MenuHandle handle);

} // namespace corvanta::menus
